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

// The length of the sequence a UTF-8 lead byte starts; 0 for a byte that
// starts none.
size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Where a sequence that the text's end cuts short begins, or the text's end
// when none is: only the last three bytes can hold such a start.
size_t CutSequence(const std::string& text, size_t from) {
  const size_t size = text.size();
  for (size_t back = 1; back <= 3 && back <= size - from; ++back) {
    const auto c = static_cast<unsigned char>(text[size - back]);
    if (c < 0x80) break;
    if (c >= 0xC0) return SequenceLength(c) > back ? size - back : size;
  }
  return size;
}

// Checks text from `from` as UTF-8 up to a sequence its end cuts short, or
// to its end with `whole`: that sequence may go on in the next chunk, and
// is checked with it. Text split between lead bytes is UTF-8 when each part
// is. Where checking goes on next; npos when the bytes are no UTF-8.
size_t CheckUTF8(const std::string& text, size_t from, bool whole) {
  const size_t cut = whole ? text.size() : CutSequence(text, from);
  return vxIsUTF8(text.data() + from, cut - from) ? cut : std::string::npos;
}

const char kUndecodable[] = "The text of the file cannot be decoded!";
const char kUnreadable[] = "The file could not be read!";
const char kChanged[] = "The file changed while it was read!";

}  // namespace

vxTextLines::~vxTextLines() = default;

void vxTextLines::Reset() {
  if (m_file.IsOpened()) m_file.Close();
  m_text.clear();
  m_starts.assign(1, 0);
  m_first = 0;
  m_forget = 0;
  m_next_cr = m_next_lf = 0;
  m_checked = 0;
  m_unread = 0;
  m_error.clear();
}

bool vxTextLines::Fail(const wxString& error) {
  m_error = error;
  if (m_file.IsOpened()) m_file.Close();
  return false;
}

bool vxTextLines::Load(const wxString& path) {
  Reset();
  wxLogNull quiet;
  if (!wxFileExists(path) || !m_file.Open(path)) return false;
  bool utf8 = false;
  size_t skip = 0, size = 0;
  bool ok = Survey(utf8, skip, size);
  if (ok && utf8) {
    if (m_file.Seek(static_cast<wxFileOffset>(skip)) != wxInvalidOffset) {
      m_unread = size - skip;
      return true;
    }
    ok = Fail(kUnreadable);
  }
  // Not UTF-8: read whole and decoded, as such files are small and rare.
  // A UTF-8 mark before other text is no encoding at all.
  if (ok && skip > 0) ok = Fail(kUndecodable);
  std::string bytes;
  if (ok) ok = ReadWhole(size, bytes);
  if (ok && !Decode(std::move(bytes))) ok = Fail(kUndecodable);
  if (ok) return true;
  const wxString error = m_error;
  Reset();
  m_error = error;
  return false;
}

ssize_t vxTextLines::ReadChunk(std::string& text) {
  const size_t old = text.size();
  text.resize(old + kChunk);
  wxLogNull quiet;
  const ssize_t got = m_file.Read(&text[old], kChunk);
  text.resize(old + (got > 0 ? static_cast<size_t>(got) : 0));
  return got;
}

bool vxTextLines::Survey(bool& utf8, size_t& skip, size_t& size) {
  utf8 = true;
  skip = size = 0;
  std::string chunk;
  for (bool first = true;; first = false) {
    const ssize_t got = ReadChunk(chunk);
    if (got < 0) return Fail(kUnreadable);
    size += static_cast<size_t>(got);
    if (first) skip = StartsWith(chunk, kUtf8Mark, 3) ? 3 : 0;
    if (utf8) {
      const size_t cut = CheckUTF8(chunk, first ? skip : 0, got == 0);
      // Once not UTF-8, the rest is only counted.
      utf8 = cut != std::string::npos;
      chunk.erase(0, utf8 ? cut : chunk.size());
    } else {
      chunk.clear();
    }
    if (got == 0) return true;
  }
}

bool vxTextLines::ReadWhole(size_t size, std::string& bytes) {
  if (m_file.Seek(0) == wxInvalidOffset) return Fail(kUnreadable);
  bytes.reserve(size);
  while (true) {
    const ssize_t got = ReadChunk(bytes);
    if (got < 0) return Fail(kUnreadable);
    if (bytes.size() > size) return Fail(kChanged);
    if (got == 0) break;
  }
  m_file.Close();
  return bytes.size() == size || Fail(kChanged);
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
    for (size_t* at : {&m_next_cr, &m_next_lf, &m_checked}) *at = *at > shift ? *at - shift : 0;
    m_first += drop;
  }
  // Load found the file UTF-8 and this long: bytes that are not, or more
  // or fewer of them, were written since.
  const ssize_t got = ReadChunk(m_text);
  if (got < 0) return Fail(kUnreadable);
  if (static_cast<size_t>(got) > m_unread) return Fail(kChanged);
  m_unread -= static_cast<size_t>(got);
  m_checked = CheckUTF8(m_text, m_checked, got == 0);
  if (m_checked == std::string::npos || (got == 0 && m_unread > 0)) return Fail(kChanged);
  if (got > 0) return true;
  m_file.Close();
  return false;
}

size_t vxTextLines::Next(char c, size_t from, size_t& next) const {
  const size_t size = m_text.size();
  // `next` holds no c between the scanning place and it; unless it is a c,
  // it was the text's end, and the text may have grown since.
  if (next >= from && next < size && m_text[next] == c) return next;
  const size_t start = std::max(from, next);
  const void* hit = start < size ? std::memchr(m_text.data() + start, c, size - start) : nullptr;
  next = hit ? static_cast<size_t>(static_cast<const char*>(hit) - m_text.data()) : size;
  return next;
}

bool vxTextLines::ScanLine() {
  // Reading on moves the text: the places are found anew after it.
  bool more = true;
  while (m_error.empty()) {
    const size_t from = m_starts.back();
    const size_t size = m_text.size();
    const size_t lf = Next('\n', from, m_next_lf);
    const size_t cr = Next('\r', from, m_next_cr);
    const size_t at = std::min(cr, lf);
    if (at < size) {
      size_t end = at + 1;
      if (at == cr) {
        if (end == size && more) {  // an LF may follow in the next chunk
          more = ReadMore();
          continue;
        }
        if (end < size && m_text[end] == '\n') ++end;
      }
      m_starts.push_back(end);
      return true;
    }
    if (more) {
      more = ReadMore();
      continue;
    }
    if (from == size) return false;
    m_starts.push_back(size);  // a last line without an end
    return true;
  }
  return false;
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
