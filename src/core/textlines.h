#pragma once
// The lines of a text file, held as its text in UTF-8 with the place where
// each line starts: a line becomes a wxString only when it is asked for, so
// a large file costs about its own size, not a wide copy per line. Lines
// end at LF, CR LF or a lone CR.
#include <wx/string.h>
#include <wx/textbuf.h>

#include <string>
#include <vector>

class vxTextLines {
 public:
  // False when the file cannot be read, or its text cannot be decoded (then
  // *undecodable is set): text with a byte-order mark must fit it, other
  // text is UTF-8 or else read as ISO-8859-1. Code points that have no
  // encoding (surrogates) read as U+FFFD.
  bool Load(const wxString& path, bool* undecodable = nullptr);
  // The same from bytes already read.
  bool SetBytes(std::string bytes);

  size_t Count() const { return m_starts.empty() ? 0 : m_starts.size() - 1; }
  wxString Line(size_t n) const;
  // Line n's UTF-8 bytes without its end; none past the last line.
  const char* Bytes(size_t n, size_t& length) const;
  // How line n ends; wxTextFileType_None for a last line without an end.
  wxTextFileType Ending(size_t n) const;

 private:
  void IndexLines(size_t from);
  size_t LineEnd(size_t n) const;

  std::string m_text;               // UTF-8
  std::vector<size_t> m_starts;     // each line's first byte, then the text's end
};
