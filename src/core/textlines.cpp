#include "core/textlines.h"

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/strconv.h>

#include <cstring>
#include <utility>

#include "core/utf8text.h"
#include "core/utils.h"

namespace {

// The text of a file's bytes; false when a byte-order mark names an
// encoding the rest does not fit.
bool DecodeWide(const std::string& bytes, wxString& text) {
  auto starts = [&](const char* mark, size_t n) { return bytes.size() >= n && bytes.compare(0, n, mark, n) == 0; };
  auto decode = [&](const wxMBConv& conv, size_t skip) {
    const size_t len = conv.ToWChar(nullptr, 0, bytes.data() + skip, bytes.size() - skip);
    if (len == wxCONV_FAILED) return false;
    std::wstring wide(len, L'\0');
    if (len > 0) conv.ToWChar(&wide[0], len, bytes.data() + skip, bytes.size() - skip);
    text = wxString(wide);
    return true;
  };
  if (starts("\xFF\xFE\0\0", 4)) return decode(wxMBConvUTF32LE(), 4);
  if (starts("\0\0\xFE\xFF", 4)) return decode(wxMBConvUTF32BE(), 4);
  if (starts("\xFF\xFE", 2)) return decode(wxMBConvUTF16LE(), 2);
  if (starts("\xFE\xFF", 2)) return decode(wxMBConvUTF16BE(), 2);
  return decode(wxConvISO8859_1, 0);
}

}  // namespace

bool vxTextLines::Load(const wxString& path, bool* undecodable) {
  if (undecodable) *undecodable = false;
  m_text.clear();
  m_starts.clear();
  wxLogNull quiet;
  if (!wxFileExists(path)) return false;
  wxFile in;
  if (!in.Open(path)) return false;
  const wxFileOffset size = in.Length();
  if (size < 0) return false;
  std::string bytes(static_cast<size_t>(size), '\0');
  if (size > 0 && in.Read(&bytes[0], bytes.size()) != static_cast<ssize_t>(bytes.size())) return false;
  const bool ok = SetBytes(std::move(bytes));
  if (!ok && undecodable) *undecodable = true;
  return ok;
}

bool vxTextLines::SetBytes(std::string bytes) {
  m_text = std::move(bytes);
  m_starts.clear();
  // The usual case, UTF-8, is kept as it is. The marks of UTF-16 and UTF-32
  // are no UTF-8, so those texts go on to be decoded.
  const size_t skip = m_text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  if (vxIsUTF8(m_text.data() + skip, m_text.size() - skip)) {
    IndexLines(skip);
    return true;
  }
  wxString wide;
  if (skip > 0 || !DecodeWide(m_text, wide)) {
    m_text.clear();
    return false;
  }
  ReplaceUnencodable(wide);
  const wxScopedCharBuffer utf8 = wide.utf8_str();
  m_text.assign(utf8.data(), utf8.length());
  IndexLines(0);
  return true;
}

void vxTextLines::IndexLines(size_t from) {
  // Counted first, so the index is made at its size once: growing it by
  // doubling touched about three times its memory.
  auto each_start = [this, from](auto f) {
    const char* p = m_text.data();
    const size_t n = m_text.size();
    size_t start = from;
    for (size_t i = from; i < n; ++i) {
      const char c = p[i];
      if (c != '\n' && c != '\r') continue;
      f(start);
      if (c == '\r' && i + 1 < n && p[i + 1] == '\n') ++i;
      start = i + 1;
    }
    if (start < n) f(start);
  };
  size_t lines = 0;
  each_start([&lines](size_t) { ++lines; });
  m_starts.reserve(lines + 1);
  each_start([this](size_t start) { m_starts.push_back(start); });
  m_starts.push_back(m_text.size());
}

size_t vxTextLines::LineEnd(size_t n) const {
  const size_t begin = m_starts[n];
  size_t end = m_starts[n + 1];
  // A line's own text holds no CR or LF: what ends it is its line end.
  if (end > begin && m_text[end - 1] == '\n') --end;
  if (end > begin && m_text[end - 1] == '\r') --end;
  return end;
}

wxString vxTextLines::Line(size_t n) const {
  size_t length = 0;
  const char* bytes = Bytes(n, length);
  wxString line;
  if (length > 0) vxDecodeUTF8(bytes, length, line);
  return line;
}

const char* vxTextLines::Bytes(size_t n, size_t& length) const {
  length = 0;
  if (n >= Count()) return m_text.data();
  length = LineEnd(n) - m_starts[n];
  return m_text.data() + m_starts[n];
}

wxTextFileType vxTextLines::Ending(size_t n) const {
  if (n >= Count()) return wxTextFileType_None;
  const size_t end = LineEnd(n);
  const size_t next = m_starts[n + 1];
  if (next == end) return wxTextFileType_None;
  if (m_text[end] == '\n') return wxTextFileType_Unix;
  return next - end == 2 ? wxTextFileType_Dos : wxTextFileType_Mac;
}
