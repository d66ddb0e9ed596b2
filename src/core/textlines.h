#pragma once
// The lines of a text file, read in order as they are asked for. A UTF-8
// file (the usual case) is read a chunk at a time and its lines are handed
// out as bytes, so a large file costs a chunk of memory, not its own size
// and a wide copy per line; the lines the reader has left behind are
// dropped. Every chunk is checked as it is read: a file that changes while
// it is read fails, it never gives bytes of another encoding. Lines end at
// LF, CR LF or a lone CR.
#include <wx/file.h>
#include <wx/string.h>
#include <wx/textbuf.h>

#include <string>
#include <vector>

class vxTextLines {
 public:
  vxTextLines() = default;
  ~vxTextLines();
  vxTextLines(const vxTextLines&) = delete;
  vxTextLines& operator=(const vxTextLines&) = delete;

  // False when the file cannot be opened, or is there but cannot be read
  // whole or decoded (then Error() says which): text with a byte-order
  // mark must fit it, other text is UTF-8 or else read as ISO-8859-1. Code
  // points that have no encoding (surrogates) read as U+FFFD.
  bool Load(const wxString& path);
  // The same from bytes already read.
  bool SetBytes(std::string bytes);

  // Whether there is a line n; reads on as far as it. False too when
  // reading on failed: the file could not be read, or it changed since
  // Load (other bytes or another length than Load found).
  bool Has(size_t n) { return n + 1 < m_first + m_starts.size() || ScanTo(n); }
  // Why Load or reading on failed; empty while neither did.
  const wxString& Error() const { return m_error; }
  wxString Line(size_t n);
  // Line n's UTF-8 bytes without its end, valid until the next call; none
  // past the last line.
  const char* Bytes(size_t n, size_t& length);
  // How line n ends; wxTextFileType_None for a last line without an end.
  wxTextFileType Ending(size_t n);
  // Lines before n are not asked for again: their room is used anew.
  void Forget(size_t n);

 private:
  // Reads the open file through once, a chunk at a time; false when it
  // cannot be. utf8: whether its text (after a UTF-8 mark, which `skip`
  // gets) is UTF-8; size: its number of bytes.
  bool Survey(bool& utf8, size_t& skip, size_t& size);
  // The open file's bytes from its start; false when they cannot be read
  // or are not `size` many.
  bool ReadWhole(size_t size, std::string& bytes);
  // Appends the open file's next chunk to text: the number of bytes, 0 at
  // its end, -1 on a read error.
  ssize_t ReadChunk(std::string& text);
  // Other text, decoded whole into m_text; false when it cannot be.
  bool Decode(std::string bytes);
  void Reset();
  // Records why reading failed and stops it; false.
  bool Fail(const wxString& error);
  // Finds where the next line ends; false at the end of the text.
  bool ScanLine();
  bool ScanTo(size_t n);
  // Appends the file's next chunk, checked; false at its end or when it
  // failed.
  bool ReadMore();
  // The first c in the text at or after `from`, or the text's end; `next`
  // keeps the answer between calls, so no byte is searched twice.
  size_t Next(char c, size_t from, size_t& next) const;
  size_t LineEnd(size_t n) const;
  bool Kept(size_t n) const;

  wxFile m_file;                 // open while it has more to read
  std::string m_text;            // UTF-8 from the first kept line on
  size_t m_first = 0;            // number of the first kept line
  std::vector<size_t> m_starts;  // each scanned line's first byte, then where scanning goes on
  size_t m_forget = 0;           // lines before it may be dropped
  size_t m_next_cr = 0;          // the first CR from where scanning goes on, or the text's end then
  size_t m_next_lf = 0;          // the same for LF
  size_t m_checked = 0;          // the text is known to be UTF-8 up to it
  size_t m_unread = 0;           // bytes the file has still to give, by Load's count
  wxString m_error;
};
