#include "core/utf8text.h"

#include <wx/strconv.h>

#include <string>

namespace {

inline bool IsAsciiByte(char c) { return static_cast<unsigned char>(c) < 0x80; }

// End of the run of non-ASCII bytes starting at `from`. UTF-8 sequences
// hold bytes from 0x80 up only, so such a run decodes on its own.
size_t RunEnd(const char* bytes, size_t length, size_t from) {
  while (from < length && !IsAsciiByte(bytes[from])) ++from;
  return from;
}

inline bool Unencodable(wchar_t c) {
  const auto u = static_cast<unsigned long>(c);
  return (u >= 0xD800 && u <= 0xDFFF) || u > 0x10FFFF;
}

}  // namespace

bool vxIsUTF8(const char* bytes, size_t length) {
  for (size_t i = 0; i < length;) {
    if (IsAsciiByte(bytes[i])) {
      ++i;
      continue;
    }
    const size_t end = RunEnd(bytes, length, i);
    if (wxConvUTF8.ToWChar(nullptr, 0, bytes + i, end - i) == wxCONV_FAILED) return false;
    i = end;
  }
  return true;
}

bool vxDecodeUTF8(const char* bytes, size_t length, wxString& out) {
  // A byte gives at most one character. Short texts (record lines) are
  // decoded in a buffer the thread keeps, so each costs one allocation.
  constexpr size_t kKept = 4096;
  thread_local std::wstring kept(kKept, L'\0');
  std::wstring own;
  if (length > kKept) own.resize(length);
  wchar_t* const dst = length > kKept ? &own[0] : &kept[0];
  size_t n = 0;
  for (size_t i = 0; i < length;) {
    if (IsAsciiByte(bytes[i])) {
      dst[n++] = static_cast<wchar_t>(bytes[i++]);
      continue;
    }
    const size_t end = RunEnd(bytes, length, i);
    const size_t made = wxConvUTF8.ToWChar(dst + n, length - n, bytes + i, end - i);
    if (made == wxCONV_FAILED) return false;
    for (size_t k = n; k < n + made; ++k)
      if (Unencodable(dst[k])) dst[k] = wchar_t(0xFFFD);
    n += made;
    i = end;
  }
  wxString decoded(dst, n);
  out.swap(decoded);
  return true;
}

bool vxAppendUTF8(const wchar_t* text, size_t length, std::string& out) {
  const size_t before = out.size();
  // Room for one byte a character; a longer one makes room for itself and
  // the characters after it.
  out.resize(before + length);
  char* dst = &out[0];
  size_t n = before;
  for (size_t i = 0; i < length; ++i) {
    const auto u = static_cast<unsigned long>(text[i]);
    if (u < 0x80) {
      dst[n++] = static_cast<char>(u);
      continue;
    }
    if ((u >= 0xD800 && u <= 0xDFFF) || u > 0x10FFFF) {
      out.resize(before);
      return false;
    }
    if (out.size() < n + 4 + (length - i - 1)) {
      out.resize(n + 4 + (length - i - 1));
      dst = &out[0];
    }
    if (u < 0x800) {
      dst[n++] = static_cast<char>(0xC0 | (u >> 6));
    } else if (u < 0x10000) {
      dst[n++] = static_cast<char>(0xE0 | (u >> 12));
      dst[n++] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    } else {
      dst[n++] = static_cast<char>(0xF0 | (u >> 18));
      dst[n++] = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
      dst[n++] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    }
    dst[n++] = static_cast<char>(0x80 | (u & 0x3F));
  }
  out.resize(n);
  return true;
}
