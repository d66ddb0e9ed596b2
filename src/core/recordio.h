#pragma once
// The saved-record line format: fields separated by ';', escaped against
// IO_DELIMS with '\', line breaks written as '^'. vxOutString builds a
// line, vxLineParse splits one, vxFileReader walks a file with error
// context. On reading, a character counts as escaped when an odd run of
// backslashes stands before it, so every written text reads back exactly.
#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/object.h>
#include <wx/string.h>
#include <wx/textfile.h>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class vxTextLines;

extern const wxString IO_DELIMS;    // ";#{}"
extern const wxString EXPR_DELIMS;  // "&|~%();@#"

// ---- escape and list helpers ----
wxString EscapeString(const wxString& text, const wxString& chars);
int UnEscape(wxString& text, const wxString& chars);
wxString EscapeNL(const wxString& text, const wxString& delims);
int UnEscapeNL(wxString& text, const wxString& delims);
int FindNonEscaped(const wxString& text, const wxString& chars, size_t from);
// Lists written by StrArrToList (which escapes only the delimiter).
// Both return a new array the caller owns, or nullptr when empty.
wxArrayString* ListToStrArr(const wxString& text, const wxString& delims, bool trim);
wxString StrArrToList(const wxArrayString* array, const wxString& delim);
// Lists of fully escaped items, each followed by ';'.
wxString StrArrToEscList(const wxArrayString* array, const wxString& chars);
wxArrayString* EscListToStrArr(const wxString& text, const wxString& chars);
bool AppendFile2AS(wxArrayString* array, wxTextFile* file);
bool AppendAS2File(const wxArrayString* array, wxTextFile* file);

// One field line under construction; hand it to the text file as a string.
class vxOutString : public wxString {
 public:
  vxOutString() = default;
  vxOutString& operator<<(const wxString& text);
  vxOutString& operator<<(const char* text) { return *this << wxString(text); }
  vxOutString& operator<<(const wchar_t* text) { return *this << wxString(text); }
  vxOutString& operator<<(int value);
  vxOutString& operator<<(unsigned int value);
  vxOutString& operator<<(unsigned long value);
  vxOutString& operator<<(bool value);
  // "%m-%d-%y" local date; an unset date is an empty field.
  vxOutString& operator<<(const wxDateTime& date);
  void Clear();

 private:
  void AddField(const wxString& field);
  bool m_hasfield = false;
};

// The fields of one line (still escaped, except that an escaped ';' has
// already become a plain ';'). The line is kept as UTF-8 with where each
// field lies; a field becomes a wxString only when it is taken, and numbers
// and flags are read from the bytes.
class vxLineParse : public wxObject {
 public:
  vxLineParse() = default;
  explicit vxLineParse(const wxString& line) { SetString(line); }
  size_t SetString(const wxString& line);
  // The same from UTF-8 bytes.
  size_t SetUTF8(const char* bytes, size_t length);
  size_t Num() const { return m_fields.size(); }
  bool NNotX(size_t n) const { return Num() != n; }

  wxString Get(size_t i) const;
  wxString GetT(size_t i) const;
  wxString UnEscStr(size_t i) const;
  wxString UnEscStrE(size_t i) const;
  // UnEscStr as UTF-8 bytes, for texts kept as such.
  void UnEscUtf8(size_t i, std::string& text) const;
  // Whether UnEscStr(i) is text, without making it.
  bool IsText(size_t i, const wxString& text) const;

  bool BoolVal(size_t i, bool& value) const;
  bool SIntVal(size_t i, unsigned long& value) const;
  bool UIntVal(size_t i, unsigned int& value) const;
  bool IIntVal(size_t i, int& value) const;
  bool UInt64Val(size_t i, uint64_t& value) const;
  // An empty field is an unset date (wxInvalidDateTime).
  bool DateVal(size_t i, wxDateTime& value) const;
  bool CharVal(size_t i, wchar_t& value, const wxString& allowed) const;
  // message gets "is not a number!" or "is too high!" on failure.
  bool SBoundVal(size_t i, unsigned long bound, unsigned long& value, wxString& message) const;

  bool ReturnByTag(const wxString& tag, wxString& text) const;
  bool ReturnByTagS(const wxString& tag, unsigned long& value) const;
  bool ReturnByTagB(const wxString& tag, bool& value) const;
  // New arrays the caller owns.
  wxArrayString* GetMultiple(size_t first, size_t count) const;
  wxArrayString* GetRest(size_t first) const;

 private:
  bool InRange(size_t i) const;
  // Field i's bytes; empty when out of range.
  const char* Bytes(size_t i, size_t& length) const;

  std::string m_text;  // the fields' bytes one after another
  std::vector<std::pair<size_t, size_t>> m_fields;  // each field's start and end in m_text
};

// Reads a record file line by line. After a successful read the split
// fields are in lineparse; after a failure errortext holds
// "message IN context, LINE: n, FILE: path", the message cut after 300
// characters (it may quote the bad line). A file that does not open gives
// "message FILE: path".
class vxFileReader : public wxObject {
 public:
  explicit vxFileReader(const wxString& path);
  ~vxFileReader() override;
  vxFileReader(const vxFileReader&) = delete;
  vxFileReader& operator=(const vxFileReader&) = delete;

  // False when the file is missing, empty or cannot be read whole;
  // Damaged() tells the last apart: the file is there but undecodable,
  // unreadable or changed while it was read.
  bool OpenFile();
  bool CloseFile();
  bool Damaged() const { return m_damaged; }

  bool ReadLine(wxString& line, const wxString& context);
  bool ReadUnEsc(wxString& text, const wxString& context);
  // The same as UTF-8 bytes, for texts kept as such.
  bool ReadLineUtf8(std::string& line, const wxString& context);
  bool ReadUnEscUtf8(std::string& text, const wxString& context);
  bool ReadULong(unsigned long& value, const wxString& context);
  bool ReadParseLine(size_t n, const wxString& context);
  bool ReadParseLine(size_t min, size_t max, const wxString& context);
  bool ReadParseSLine(size_t n, const wxString& context);
  bool ReadLast(const wxString& context);
  bool GetType(wxString& type, const wxString& context);
  bool Backup(const wxString& context);
  bool SkipLine(const wxString& context);
  bool BeforeEnd(size_t n) const;  // true too once reading on failed: the next read tells why
  bool BuildError(const wxString& message);

  long LineIndex() const { return m_index; }
  const wxString& GetPath() const { return m_path; }

  vxLineParse lineparse;
  wxString errortext;

 private:
  void SetContext(const wxString& context);
  // The next line's UTF-8 bytes (valid until the file is closed).
  bool StartRead(const char*& bytes, size_t& length);
  // Reads the next line into lineparse; count gets its number of fields.
  bool ParseNext(size_t& count, const wxString& context);
  static wxString Text(const char* bytes, size_t length);

  std::unique_ptr<vxTextLines> m_lines;
  size_t m_cur = 0;  // the line the next read steps on from
  wxString m_path;
  wxString m_context;
  long m_index = -1;
  bool m_damaged = false;
};
