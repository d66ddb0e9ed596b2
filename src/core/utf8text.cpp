#include "core/utf8text.h"

#include <wx/strconv.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

inline bool IsAsciiByte(char c) { return static_cast<unsigned char>(c) < 0x80; }

// End of the run of non-ASCII bytes starting at `from`. UTF-8 sequences
// hold bytes from 0x80 up only, so such a run decodes on its own.
size_t RunEnd(const char* bytes, size_t length, size_t from) {
  while (from < length && !IsAsciiByte(bytes[from])) ++from;
  return from;
}

// Length of the run of ASCII bytes at the start, at most `limit`; eight
// bytes are checked at a time.
size_t AsciiRun(const char* bytes, size_t limit) {
  constexpr uint64_t kHighBits = 0x8080808080808080ULL;
  size_t k = 0;
  for (; k + 8 <= limit; k += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + k, 8);
    if (word & kHighBits) break;
  }
  while (k < limit && IsAsciiByte(bytes[k])) ++k;
  return k;
}

inline bool Unencodable(wchar_t c) {
  const auto u = static_cast<unsigned long>(c);
  return (u >= 0xD800 && u <= 0xDFFF) || u > 0x10FFFF;
}

}  // namespace

bool vxIsUTF8(const char* bytes, size_t length) {
  for (size_t i = 0; i < length;) {
    i += AsciiRun(bytes + i, length - i);
    if (i == length) break;
    const size_t end = RunEnd(bytes, length, i);
    if (wxConvUTF8.ToWChar(nullptr, 0, bytes + i, end - i) == wxCONV_FAILED) return false;
    i = end;
  }
  return true;
}

bool vxDecodeUTF8(const char* bytes, size_t length, wxString& out) {
  // The text is made in one allocation written once: characters gather in
  // a chunk the thread keeps (in cache) and go over to the text a chunk at
  // a time. A page would otherwise take a second page-sized buffer, and
  // buffers of that size come back from the system zeroed for every page.
  constexpr size_t kChunk = 4096;
  thread_local std::wstring chunk(kChunk, L'\0');
  wchar_t* const dst = &chunk[0];
  wxString decoded;
  // A byte gives at most one character. A short text (a record line) goes
  // over in one piece at its own size; a page goes into the thread's spare.
  if (length > kChunk) {
    vxTakeSpare(decoded);
    decoded.reserve(length);
  }
  std::wstring long_run;
  size_t n = 0;
  for (size_t i = 0; i < length;) {
    if (n == kChunk) {
      decoded.append(dst, n);
      n = 0;
    }
    const size_t ascii = AsciiRun(bytes + i, std::min(length - i, kChunk - n));
    for (size_t k = 0; k < ascii; ++k) dst[n + k] = static_cast<wchar_t>(bytes[i + k]);
    n += ascii;
    i += ascii;
    if (i == length || IsAsciiByte(bytes[i])) continue;
    const size_t end = RunEnd(bytes, length, i);
    const size_t room = end - i;
    if (n + room > kChunk) {
      decoded.append(dst, n);
      n = 0;
    }
    // A run longer than the chunk is made on its own.
    wchar_t* const to = room > kChunk ? &(long_run = std::wstring(room, L'\0'))[0] : dst + n;
    const size_t made = wxConvUTF8.ToWChar(to, room, bytes + i, room);
    if (made == wxCONV_FAILED) return false;
    for (size_t k = 0; k < made; ++k)
      if (Unencodable(to[k])) to[k] = wchar_t(0xFFFD);
    if (room > kChunk)
      decoded.append(to, made);
    else
      n += made;
    i = end;
  }
  decoded.append(dst, n);
  // Text that is mostly not ASCII keeps no room a record would hold on to.
  if (length > kChunk && decoded.length() < length - length / 4) decoded.shrink_to_fit();
  out.swap(decoded);
  // The text `out` held before is the thread's next spare.
  if (length > kChunk) vxGiveSpare(decoded);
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
