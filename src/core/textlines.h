#pragma once
// The lines of a text file, read in order as they are asked for. A UTF-8
// file (the usual case) is read a chunk at a time and its lines are handed
// out as bytes, so a large file costs a chunk of memory, not its own size
// and a wide copy per line; the lines the reader has left behind are
// dropped. Lines end at LF, CR LF or a lone CR.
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

  // False when the file cannot be read, or its text cannot be decoded (then
  // *undecodable is set): text with a byte-order mark must fit it, other
  // text is UTF-8 or else read as ISO-8859-1. Code points that have no
  // encoding (surrogates) read as U+FFFD.
  bool Load(const wxString& path, bool* undecodable = nullptr);
  // The same from bytes already read.
  bool SetBytes(std::string bytes);

  // Whether there is a line n; reads on as far as it.
  bool Has(size_t n) { return n + 1 < m_first + m_starts.size() || ScanTo(n); }
  wxString Line(size_t n);
  // Line n's UTF-8 bytes without its end, valid until the next call; none
  // past the last line.
  const char* Bytes(size_t n, size_t& length);
  // How line n ends; wxTextFileType_None for a last line without an end.
  wxTextFileType Ending(size_t n);
  // Lines before n are not asked for again: their room is used anew.
  void Forget(size_t n);

 private:
  // Whether the open file's text (after a UTF-8 mark, which `skip` gets)
  // is UTF-8; read through once, a chunk at a time.
  bool FileIsUTF8(size_t& skip);
  // Other text, decoded whole into m_text; false when it cannot be.
  bool Decode(std::string bytes);
  void Reset();
  // Finds where the next line ends; false at the end of the text.
  bool ScanLine();
  bool ScanTo(size_t n);
  // Appends the file's next chunk; false at its end.
  bool ReadMore();
  size_t LineEnd(size_t n) const;
  bool Kept(size_t n) const;

  wxFile m_file;                 // open while it has more to read
  std::string m_text;            // UTF-8 from the first kept line on
  size_t m_first = 0;            // number of the first kept line
  std::vector<size_t> m_starts;  // each scanned line's first byte, then where scanning goes on
  size_t m_forget = 0;           // lines before it may be dropped
  size_t m_no_cr_upto = 0;       // no CR from where scanning goes on up to it (a CR or the text's end)
};
