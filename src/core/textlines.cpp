#include "core/textlines.h"

#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/strconv.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/utf8text.h"
#include "core/utils.h"

namespace {

// What is read at a time: a catalogue of a hundred thousand entries is tens
// of megabytes, and its lines are needed one after the other.
constexpr size_t kChunk = size_t(256) << 10;

bool StartsWith(const std::string& bytes, const char* mark, size_t n) {
  return bytes.size() >= n && bytes.compare(0, n, mark, n) == 0;
}

// The text of a file's bytes; false when a byte-order mark names an
// encoding the rest does not fit.
bool DecodeWide(const std::string& bytes, wxString& text) {
  auto decode = [&](const wxMBConv& conv, size_t skip) {
    const size_t len = conv.ToWChar(nullptr, 0, bytes.data() + skip, bytes.size() - skip);
    if (len == wxCONV_FAILED) return false;
    std::wstring wide(len, L'\0');
    if (len > 0) conv.ToWChar(&wide[0], len, bytes.data() + skip, bytes.size() - skip);
    text = wxString(wide);
    return true;
  };
  if (StartsWith(bytes, "\xFF\xFE\0\0", 4)) return decode(wxMBConvUTF32LE(), 4);
  if (StartsWith(bytes, "\0\0\xFE\xFF", 4)) return decode(wxMBConvUTF32BE(), 4);
  if (StartsWith(bytes, "\xFF\xFE", 2)) return decode(wxMBConvUTF16LE(), 2);
  if (StartsWith(bytes, "\xFE\xFF", 2)) return decode(wxMBConvUTF16BE(), 2);
  return decode(wxConvISO8859_1, 0);
}

const char kUtf8Mark[] = "\xEF\xBB\xBF";

}  // namespace

vxTextLines::~vxTextLines() = default;

void vxTextLines::Reset() {
  if (m_file.IsOpened()) m_file.Close();
  m_text.clear();
  m_starts.assign(1, 0);
  m_first = 0;
  m_forget = 0;
  m_no_cr_upto = 0;
}

bool vxTextLines::Load(const wxString& path, bool* undecodable) {
  if (undecodable) *undecodable = false;
  Reset();
  wxLogNull quiet;
  if (!wxFileExists(path) || !m_file.Open(path)) return false;
  size_t skip = 0;
  if (FileIsUTF8(skip)) {
    if (m_file.Seek(static_cast<wxFileOffset>(skip)) == wxInvalidOffset) {
      Reset();
      return false;
    }
    return true;
  }
  // Not UTF-8: read whole and decoded, as such files are small and rare.
  std::string bytes;
  bool ok = m_file.Seek(0) != wxInvalidOffset;
  while (ok && ReadMore()) {
  }
  ok = ok && !m_file.IsOpened();
  bytes.swap(m_text);
  Reset();
  if (!ok) return false;
  if (skip > 0 || !Decode(std::move(bytes))) {
    if (undecodable) *undecodable = true;
    return false;
  }
  return true;
}

bool vxTextLines::FileIsUTF8(size_t& skip) {
  skip = 0;
  std::string chunk;
  size_t carried = 0;  // the run of non-ASCII bytes the last chunk ended in
  for (bool first = true;; first = false) {
    chunk.resize(carried + kChunk);
    const ssize_t got = m_file.Read(&chunk[carried], kChunk);
    if (got == wxInvalidOffset) return false;
    chunk.resize(carried + static_cast<size_t>(got));
    const size_t from = first && StartsWith(chunk, kUtf8Mark, 3) ? 3 : 0;
    if (first) skip = from;
    // A run of non-ASCII bytes is checked whole: it may go on in the next
    // chunk, so a chunk is checked up to its last ASCII byte.
    size_t cut = chunk.size();
    if (got > 0)
      while (cut > from && static_cast<unsigned char>(chunk[cut - 1]) >= 0x80) --cut;
    if (!vxIsUTF8(chunk.data() + from, cut - from)) return false;
    if (got == 0) return true;
    chunk.erase(0, cut);
    carried = chunk.size();
  }
}

bool vxTextLines::Decode(std::string bytes) {
  wxString wide;
  if (!DecodeWide(bytes, wide)) return false;
  ReplaceUnencodable(wide);
  const wxScopedCharBuffer utf8 = wide.utf8_str();
  m_text.assign(utf8.data(), utf8.length());
  return true;
}

bool vxTextLines::SetBytes(std::string bytes) {
  Reset();
  // The usual case, UTF-8, is kept as it is. The marks of UTF-16 and UTF-32
  // are no UTF-8, so those texts go on to be decoded.
  const size_t skip = StartsWith(bytes, kUtf8Mark, 3) ? 3 : 0;
  if (vxIsUTF8(bytes.data() + skip, bytes.size() - skip)) {
    m_text = std::move(bytes);
    m_text.erase(0, skip);
    return true;
  }
  return skip == 0 && Decode(std::move(bytes));
}

bool vxTextLines::ReadMore() {
  if (!m_file.IsOpened()) return false;
  // The lines left behind go first, so the text keeps to about a chunk.
  const size_t drop = std::min(m_forget > m_first ? m_forget - m_first : 0, m_starts.size() - 1);
  if (drop > 0) {
    const size_t shift = m_starts[drop];
    m_text.erase(0, shift);
    m_starts.erase(m_starts.begin(), m_starts.begin() + static_cast<std::ptrdiff_t>(drop));
    for (size_t& start : m_starts) start -= shift;
    m_no_cr_upto = m_no_cr_upto > shift ? m_no_cr_upto - shift : 0;
    m_first += drop;
  }
  const size_t old = m_text.size();
  m_text.resize(old + kChunk);
  const ssize_t got = m_file.Read(&m_text[old], kChunk);
  m_text.resize(old + (got > 0 ? static_cast<size_t>(got) : 0));
  if (got > 0) return true;
  m_file.Close();
  return false;
}

bool vxTextLines::ScanLine() {
  // Reading on moves the text: the places are found anew after it.
  bool more = true;
  while (true) {
    const size_t from = m_starts.back();
    const char* const p = m_text.data() + from;
    const size_t left = m_text.size() - from;
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', left));
    const size_t upto = lf ? static_cast<size_t>(lf - p) : left;
    // Files mostly hold no CR: the text is searched for the next one once,
    // not line by line.
    const size_t known = m_no_cr_upto > from ? m_no_cr_upto - from : 0;
    if (known < upto) {
      const void* next = std::memchr(p + known, '\r', left - known);
      m_no_cr_upto = next ? static_cast<size_t>(static_cast<const char*>(next) - m_text.data()) : m_text.size();
    }
    const char* cr = m_no_cr_upto - from < upto ? p + (m_no_cr_upto - from) : nullptr;
    if (cr || lf) {
      size_t end = static_cast<size_t>((cr ? cr : lf) - p) + 1;
      if (cr && end == left && more) {  // an LF may follow in the next chunk
        more = ReadMore();
        continue;
      }
      if (cr && end < left && p[end] == '\n') ++end;
      m_starts.push_back(from + end);
      return true;
    }
    if (more) {
      more = ReadMore();
      continue;
    }
    if (left == 0) return false;
    m_starts.push_back(m_text.size());  // a last line without an end
    return true;
  }
}

bool vxTextLines::ScanTo(size_t n) {
  while (n + 1 >= m_first + m_starts.size())
    if (!ScanLine()) return false;
  return true;
}

bool vxTextLines::Kept(size_t n) const {
  wxCHECK_MSG(n >= m_first, false, "a line was asked for after it was forgotten");
  return true;
}

void vxTextLines::Forget(size_t n) { m_forget = std::max(m_forget, n); }

size_t vxTextLines::LineEnd(size_t n) const {
  const size_t begin = m_starts[n - m_first];
  size_t end = m_starts[n - m_first + 1];
  // A line's own text holds no CR or LF: what ends it is its line end.
  if (end > begin && m_text[end - 1] == '\n') --end;
  if (end > begin && m_text[end - 1] == '\r') --end;
  return end;
}

wxString vxTextLines::Line(size_t n) {
  size_t length = 0;
  const char* bytes = Bytes(n, length);
  wxString line;
  if (length > 0) vxDecodeUTF8(bytes, length, line);
  return line;
}

const char* vxTextLines::Bytes(size_t n, size_t& length) {
  length = 0;
  if (!Has(n) || !Kept(n)) return "";
  length = LineEnd(n) - m_starts[n - m_first];
  return m_text.data() + m_starts[n - m_first];
}

wxTextFileType vxTextLines::Ending(size_t n) {
  if (!Has(n) || !Kept(n)) return wxTextFileType_None;
  const size_t end = LineEnd(n);
  const size_t next = m_starts[n - m_first + 1];
  if (next == end) return wxTextFileType_None;
  if (m_text[end] == '\n') return wxTextFileType_Unix;
  return next - end == 2 ? wxTextFileType_Dos : wxTextFileType_Mac;
}
