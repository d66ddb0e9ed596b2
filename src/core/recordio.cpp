/*
 * Writes and reads the program's line-based record files. A text field is escaped by putting a
 * backslash before every backslash and delimiter, and line breaks become '^'; vxOutString joins
 * such fields with ';'. vxFileReader loads a file into vxTextLines, steps through it keeping one
 * line available for Backup, and hands each line's UTF-8 bytes to vxLineParse. vxLineParse splits
 * the line on unescaped ';', trims each field and converts it on request. Read failures go through
 * BuildError or NoLine in the "reason IN context, LINE: n, FILE: path" form, while OpenFile writes
 * the shorter "reason FILE: path" form. The list helpers convert between delimited text and heap
 * wxArrayString objects that the caller owns.
 */
#include "core/recordio.h"

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "core/localday.h"
#include "core/textlines.h"
#include "core/utf8text.h"
#include "core/utils.h"

// These two sets must stay in step with kIoChars and kExprChars below, which are the same sets
// with '^' added for the UTF-8 readers.
const wxString IO_DELIMS = ";#{}";
const wxString EXPR_DELIMS = "&|~%();@#";

namespace {

const wxUniChar kEsc('\\');
const wxUniChar kBreak('^');

// Number of backslashes directly before position pos.
size_t BackslashRun(const wxString& text, size_t pos) {
  // Counts back from pos, stopping at the start of the text. For "a\\\;" the ';' has a run of 3,
  // which is odd, so the ';' is escaped.
  size_t run = 0;
  while (pos > run && text[pos - run - 1] == kEsc) ++run;
  return run;
}

// One pass from the left: "\\" gives '\', '\' + c (escapable c) gives c,
// and with breaks an unescaped '^' gives a line feed. A backslash run is
// taken in pairs, so an odd run escapes the character after it. Works on
// wide text and on UTF-8 bytes alike: every special character is ASCII.
template <typename CharT, typename Escapable>
int UnEscapeRun(const CharT* text, size_t len, Escapable escapable, bool breaks, std::basic_string<CharT>& out) {
  // Returns how many escapes and breaks were replaced. For "a\;b^c", with ';' escapable and breaks
  // on, the result is "a;b\nc" and the count is 2. A backslash before a character that is not
  // escapable, or a trailing lone backslash, is copied as it stands. The backslash test comes
  // first, so "\^" gives a plain '^' when '^' is escapable.
  int count = 0;
  out.clear();
  out.reserve(len);
  for (size_t i = 0; i < len; ++i) {
    const CharT c = text[i];
    if (c == CharT('\\') && i + 1 < len) {
      const CharT next = text[i + 1];
      if (next == CharT('\\') || escapable(next)) {
        out += next;
        ++count;
        ++i;
        continue;
      }
    } else if (breaks && c == CharT('^')) {
      out += CharT('\n');
      ++count;
      continue;
    }
    out += c;
  }
  return count;
}

int UnEscapeCore(wxString& text, const wxString& chars, bool breaks) {
  // When the text has nothing to undo, it is left untouched and no copy is made.
  if (text.find(kEsc) == wxString::npos && (!breaks || text.find(kBreak) == wxString::npos))
    return 0;
  std::wstring out;
  const int count = UnEscapeRun(
      text.wc_str(), text.length(), [&chars](wchar_t c) { return chars.Find(wxUniChar(c)) != wxNOT_FOUND; },
      breaks, out);
  // The swap replaces the caller's text with the rebuilt one in place.
  wxString(out).swap(text);
  return count;
}

// Cuts text at every sep, keeping empty pieces; a separator counts as
// escaped when escaped(text, pos) says so, and then its escaping backslash
// is dropped and the separator kept inside the piece.
template <typename IsEscaped>
wxArrayString SplitPieces(const wxString& text, const wxString& seps, IsEscaped escaped) {
  // For "a\;b;;c" with ";" this gives "a;b", "", "c", and "a;" gives "a" and "". The escaped
  // callback must only accept a separator that has a backslash directly before it, because the
  // append below drops exactly one character.
  wxArrayString pieces;
  wxString piece;
  size_t from = 0;
  while (true) {
    size_t at = text.find_first_of(seps, from);
    if (at == wxString::npos) break;
    if (escaped(text, at)) {
      piece.append(text, from, at - 1 - from);  // without the escaping backslash
      piece += seps[0];
    } else {
      piece.append(text, from, at - from);
      pieces.Add(piece);
      piece.clear();
    }
    from = at + 1;
  }
  piece.append(text, from, wxString::npos);
  pieces.Add(piece);
  return pieces;
}

// OddRun suits text whose writer doubles backslashes; AnyBackslash suits the list format, whose
// writer does not.
bool OddRun(const wxString& text, size_t pos) { return BackslashRun(text, pos) % 2 == 1; }
bool AnyBackslash(const wxString& text, size_t pos) { return BackslashRun(text, pos) > 0; }

// A null result stands for no items; otherwise the caller owns the new array.
wxArrayString* NewOrNull(const wxArrayString& items) {
  return items.IsEmpty() ? nullptr : new wxArrayString(items);
}

}  // namespace

// ---- escape and list helpers ----

wxString EscapeString(const wxString& text, const wxString& chars) {
  // For "a;b\" with chars ";" the result is "a\;b\\". Line breaks are left as they are, unlike in
  // EscapeNL.
  wxString out;
  out.reserve(text.length() + 8);
  for (wxUniChar c : text) {
    if (c == kEsc || chars.Find(c) != wxNOT_FOUND) out += kEsc;
    out += c;
  }
  return out;
}

int UnEscape(wxString& text, const wxString& chars) {
  // With no characters to unescape, even "\\" pairs are left doubled and the count is 0.
  if (chars.empty()) return 0;
  return UnEscapeCore(text, chars, false);
}

wxString EscapeNL(const wxString& text, const wxString& delims) {
  // '^' is always escaped here, so a literal caret does not read back as a line feed.
  const wxString chars = wxString(kBreak) + delims;
  // Text without any character to change is returned as it stands. For example, "x^y\r\nz;" with
  // IO_DELIMS becomes "x\^y^z\;".
  if (text.find_first_of(chars + L"\\\r\n") == wxString::npos) return text;
  wxString out;
  out.reserve(text.length() + 8);
  const size_t len = text.length();
  for (size_t i = 0; i < len; ++i) {
    wxUniChar c = text[i];
    if (c == '\r') {
      // CR LF is one break; a lone CR would end the line in the file and
      // break the record, so it is written as a break too.
      if (i + 1 < len && text[i + 1] == '\n') ++i;
      out += kBreak;
    } else if (c == '\n') {
      out += kBreak;
    } else {
      if (c == kEsc || chars.Find(c) != wxNOT_FOUND) out += kEsc;
      out += c;
    }
  }
  return out;
}

int UnEscapeNL(wxString& text, const wxString& delims) {
  if (text.empty()) return 0;
  return UnEscapeCore(text, wxString(kBreak) + delims, true);
}

// Returns the index of the first character from chars, at or after from, that has an even
// backslash run before it, or -1 if there is none.
int FindNonEscaped(const wxString& text, const wxString& chars, size_t from) {
  for (size_t i = from; i < text.length(); ++i)
    if (chars.Find(text[i]) != wxNOT_FOUND && !OddRun(text, i)) return static_cast<int>(i);
  return -1;
}

wxArrayString* ListToStrArr(const wxString& text, const wxString& delims, bool trim) {
  wxString all(text);
  Dtrim(all);
  // Returns null for text that is empty after trimming, or when there are no delimiters. For
  // example, "a, b\,c" with "," and trim gives "a" and "b,c".
  if (all.empty() || delims.empty()) return nullptr;
  // StrArrToList does not double backslashes, so any backslash before a
  // delimiter escapes it.
  wxArrayString items = SplitPieces(all, delims, AnyBackslash);
  if (trim)
    for (wxString& item : items) Dtrim(item);
  return NewOrNull(items);
}

// Escapes only the delimiter, not the backslashes. For example, {"a;b","c"} with ";" gives
// "a\;b;c". A null array gives an empty text.
wxString StrArrToList(const wxArrayString* array, const wxString& delim) {
  wxString out;
  if (!array) return out;
  for (size_t i = 0; i < array->GetCount(); ++i) {
    wxString item = (*array)[i];
    if (!delim.empty()) item.Replace(delim, wxString(kEsc) + delim);
    if (i > 0) out += delim;
    out += item;
  }
  return out;
}

// Every item, the last one included, is followed by ';'. When chars holds ';', the item "a;b"
// becomes "a\;b" from EscapeNL and then "a\\;b" after the Replace; the reader drops one backslash
// at the split and UnEscapeNL restores "a;b".
wxString StrArrToEscList(const wxArrayString* array, const wxString& chars) {
  wxString out;
  if (!array) return out;
  for (const wxString& item : *array) {
    // EscapeNL, not EscapeString: the reader turns a bare '^' into a line feed.
    wxString esc = EscapeNL(item, chars);
    esc.Replace(";", "\\;");
    out += esc + ";";
  }
  return out;
}

wxArrayString* EscListToStrArr(const wxString& text, const wxString& chars) {
  wxString all(text);
  Dtrim(all);
  if (all.empty()) return nullptr;
  // A ';' inside an item stands behind two backslashes here, so the single
  // backslash before it decides, as the writer intends.
  wxArrayString items = SplitPieces(all, ";", AnyBackslash);
  while (!items.IsEmpty() && items.Last().empty()) items.RemoveAt(items.GetCount() - 1);
  for (wxString& item : items) UnEscapeNL(item, chars);
  return NewOrNull(items);
}

// Appends the lines from the file's current line to its end. It returns false when that position
// is already past the end or a pointer is null.
bool AppendFile2AS(wxArrayString* array, wxTextFile* file) {
  wxASSERT(array && file && file->IsOpened());
  if (!array || !file) return false;
  size_t line = file->GetCurrentLine();
  if (line >= file->GetLineCount()) return false;
  for (; line < file->GetLineCount(); ++line) array->Add(file->GetLine(line));
  return true;
}

bool AppendAS2File(const wxArrayString* array, wxTextFile* file) {
  wxASSERT(array && file);
  // Returns true even for null input. Lines are added with Unix line ends.
  if (!array || !file) return true;
  for (const wxString& line : *array) file->AddLine(line, wxTextFileType_Unix);
  return true;
}

// ---- vxOutString ----

void vxOutString::AddField(const wxString& field) {
  // m_hasfield, not emptiness, decides the separator, so an empty first field still counts: << ""
  // << 5 gives ";5".
  if (m_hasfield) wxString::append(1, ';');
  m_hasfield = true;
  wxString::append(field);
}

vxOutString& vxOutString::operator<<(const wxString& text) {
  // Escaping with IO_DELIMS lets a ';', '#', '{' or '}' inside the text, and any line break, read
  // back as one field.
  AddField(EscapeNL(text, IO_DELIMS));
  return *this;
}

vxOutString& vxOutString::operator<<(int value) {
  AddField(IInt2Str(value));
  return *this;
}

vxOutString& vxOutString::operator<<(unsigned int value) {
  AddField(UInt2Str(value));
  return *this;
}

vxOutString& vxOutString::operator<<(unsigned long value) {
  AddField(SInt2Str(value));
  return *this;
}

vxOutString& vxOutString::operator<<(bool value) {
  AddField(Bool2Str(value));
  return *this;
}

vxOutString& vxOutString::operator<<(const wxDateTime& date) {
  // The two-digit year is what DateVal reads back through its hundred-year window. An invalid date
  // becomes an empty field.
  return *this << (date.IsValid() ? date.Format("%m-%d-%y") : wxString());
}

void vxOutString::Clear() {
  wxString::clear();
  // Resetting the flag keeps the next field from getting a leading ';'.
  m_hasfield = false;
}

// ---- vxLineParse ----

namespace {

// Matches space and the control characters '\t' through '\r', that is, tab, line feed, vertical
// tab, form feed and carriage return.
inline bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The bytes' whole text as an unsigned number no larger than limit: digits
// only, as the text readers in utils take them.
bool BytesUnsigned(const char* p, size_t n, uint64_t limit, uint64_t& out) {
  // Rejects an empty field, signs, spaces and any text above limit. With limit 4294967295 and the
  // text "4294967296", at the last digit value is 429496729 and (4294967295 - 6) / 10 is
  // 429496728, so the digit is refused before anything can overflow.
  if (n == 0) return false;
  uint64_t value = 0;
  for (size_t i = 0; i < n; ++i) {
    if (p[i] < '0' || p[i] > '9') return false;
    const uint64_t d = uint64_t(p[i] - '0');
    if (value > (limit - d) / 10) return false;
    value = value * 10 + d;
  }
  out = value;
  return true;
}

bool BytesEqual(const char* p, size_t n, const char* text) {
  return std::strlen(text) == n && std::memcmp(p, text, n) == 0;
}

// Unescaped field text of the record files ('^' and IO_DELIMS) and of
// expressions ('^' and EXPR_DELIMS).
const char kIoChars[] = "^;#{}";
const char kExprChars[] = "^&|~%();@#";

// Only a backslash or a '^' can change the bytes, so a field with neither one is decoded directly.
bool Escaped(const char* p, size_t n) {
  return std::memchr(p, '\\', n) != nullptr || std::memchr(p, '^', n) != nullptr;
}

// The unescaped bytes of escaped UTF-8 bytes.
void UnescapeBytes(const char* p, size_t n, const char* chars, std::string& out) {
  if (!Escaped(p, n)) {
    out.assign(p, n);
    return;
  }
  // The '\0' test is needed because strchr finds the terminating NUL when it is asked for '\0'.
  UnEscapeRun(p, n, [chars](char c) { return c != '\0' && std::strchr(chars, c) != nullptr; }, true, out);
}

// The text of escaped UTF-8 bytes, made in one go.
wxString UnescapedText(const char* p, size_t n, const char* chars) {
  wxString text;
  if (!Escaped(p, n)) {
    vxDecodeUTF8(p, n, text);
    return text;
  }
  // The buffer is reused for each call on a thread, so it needs no fresh allocation each time and
  // is never shared between threads.
  thread_local std::string out;
  UnescapeBytes(p, n, chars, out);
  vxDecodeUTF8(out.data(), out.size(), text);
  return text;
}

bool RecordMark(const char* bytes, size_t length) { return length >= 3 && std::memcmp(bytes, "###", 3) == 0; }

// Fails the reader with message where a line is missing: the end of the
// file, unless reading on failed, which is then the error.
bool NoLine(vxFileReader& reader, const vxTextLines* lines, const wxString& message) {
  // A read error kept by vxTextLines takes priority over the caller's message.
  return reader.BuildError(lines && !lines->Error().empty() ? lines->Error() : message);
}

}  // namespace

size_t vxLineParse::SetString(const wxString& line) {
  wxScopedCharBuffer utf8 = line.utf8_str();
  // An empty result for a non-empty line means the UTF-8 conversion failed.
  if (utf8.length() == 0 && !line.empty()) {
    // Text UTF-8 cannot hold (a lone surrogate) reads as U+FFFD.
    wxString safe(line);
    ReplaceUnencodable(safe);
    utf8 = safe.utf8_str();
  }
  return SetUTF8(utf8.data(), utf8.length());
}

size_t vxLineParse::SetUTF8(const char* bytes, size_t length) {
  // The fields are stored as byte ranges into m_text, so both are rebuilt together. A blank line
  // gives zero fields, not one empty field.
  m_fields.clear();
  m_text.clear();
  size_t begin = 0, end = length;
  while (begin < end && IsBlank(bytes[begin])) ++begin;
  while (end > begin && IsBlank(bytes[end - 1])) --end;
  if (begin == end) return 0;
  m_text.reserve(end - begin);
  size_t start = 0;  // of the current field in m_text
  auto close = [&]() {
    size_t a = start, b = m_text.size();
    while (a < b && IsBlank(m_text[a])) ++a;
    while (b > a && IsBlank(m_text[b - 1])) --b;
    m_fields.emplace_back(a, b);
    start = m_text.size();
  };
  size_t from = begin;
  while (from < end) {
    const void* hit = std::memchr(bytes + from, ';', end - from);
    if (!hit) break;
    const size_t at = size_t(static_cast<const char*>(hit) - bytes);
    size_t run = 0;
    while (at > begin + run && bytes[at - run - 1] == '\\') ++run;
    if (run % 2 == 1) {
      // An escaped ';' stays in the field, without its backslash.
      m_text.append(bytes + from, at - 1 - from);
      m_text += ';';
    } else {
      m_text.append(bytes + from, at - from);
      close();
    }
    from = at + 1;
  }
  m_text.append(bytes + from, end - from);
  close();
  return m_fields.size();
}

bool vxLineParse::InRange(size_t i) const {
  // In a debug build wxCHECK_MSG asserts; in every build it returns false.
  wxCHECK_MSG(i < Num(), false, "field index past the end of the line");
  return true;
}

const char* vxLineParse::Bytes(size_t i, size_t& length) const {
  if (!InRange(i)) {
    length = 0;
    // An out-of-range field reads as empty, with length 0.
    return "";
  }
  length = m_fields[i].second - m_fields[i].first;
  return m_text.data() + m_fields[i].first;
}

// Get decodes the raw bytes and leaves any escapes in place.
wxString vxLineParse::Get(size_t i) const {
  size_t n;
  const char* p = Bytes(i, n);
  wxString field;
  vxDecodeUTF8(p, n, field);
  return field;
}

wxString vxLineParse::GetT(size_t i) const {
  wxString field = Get(i);
  return Dtrim(field);
}

wxString vxLineParse::UnEscStr(size_t i) const {
  size_t n;
  const char* p = Bytes(i, n);
  // Undoes the record-file escapes, and each unescaped '^' becomes a line feed.
  return UnescapedText(p, n, kIoChars);
}

wxString vxLineParse::UnEscStrE(size_t i) const {
  size_t n;
  const char* p = Bytes(i, n);
  // Uses the expression delimiter set and then trims the result.
  wxString field = UnescapedText(p, n, kExprChars);
  return Dtrim(field);
}

void vxLineParse::UnEscUtf8(size_t i, std::string& text) const {
  size_t n;
  const char* p = Bytes(i, n);
  UnescapeBytes(p, n, kIoChars, text);
}

bool vxLineParse::IsText(size_t i, const wxString& text) const {
  size_t n;
  const char* p = Bytes(i, n);
  // Escaped fields and fields whose byte length differs from the text's length are compared after
  // full unescaping. For example, the bytes "a\;b" are compared as "a;b".
  if (Escaped(p, n) || n != text.length()) return UnEscStr(i) == text;
  // As many bytes as characters: equal only when both are the same ASCII.
  for (size_t k = 0; k < n; ++k)
    if (static_cast<unsigned char>(p[k]) >= 0x80 || text[k] != wxUniChar(p[k])) return false;
  return true;
}

bool vxLineParse::BoolVal(size_t i, bool& value) const {
  size_t n;
  const char* p = Bytes(i, n);
  // Accepts only the exact lowercase words. On failure the value is left untouched, as it is in
  // the number readers below.
  if (BytesEqual(p, n, "true")) {
    value = true;
    return true;
  }
  if (BytesEqual(p, n, "false")) {
    value = false;
    return true;
  }
  return false;
}

bool vxLineParse::SIntVal(size_t i, unsigned long& value) const {
  size_t n;
  const char* p = Bytes(i, n);
  uint64_t v;
  if (!BytesUnsigned(p, n, std::numeric_limits<unsigned long>::max(), v)) return false;
  value = static_cast<unsigned long>(v);
  return true;
}

bool vxLineParse::UIntVal(size_t i, unsigned int& value) const {
  size_t n;
  const char* p = Bytes(i, n);
  uint64_t v;
  if (!BytesUnsigned(p, n, std::numeric_limits<unsigned int>::max(), v)) return false;
  value = static_cast<unsigned int>(v);
  return true;
}

bool vxLineParse::IIntVal(size_t i, int& value) const {
  size_t n;
  const char* p = Bytes(i, n);
  if (n == 0) return false;
  const bool negative = p[0] == '-';
  const size_t skip = (p[0] == '-' || p[0] == '+') ? 1 : 0;
  // The negative limit is INT_MAX + 1, so "-2147483648" fits; the negation goes through int64_t. A
  // "+" sign is accepted, and a sign with no digits is rejected.
  const uint64_t limit = negative ? uint64_t(std::numeric_limits<int>::max()) + 1
                                  : uint64_t(std::numeric_limits<int>::max());
  uint64_t v;
  if (!BytesUnsigned(p + skip, n - skip, limit, v)) return false;
  value = negative ? static_cast<int>(-static_cast<int64_t>(v)) : static_cast<int>(v);
  return true;
}

bool vxLineParse::UInt64Val(size_t i, uint64_t& value) const {
  size_t n;
  const char* p = Bytes(i, n);
  return BytesUnsigned(p, n, std::numeric_limits<uint64_t>::max(), value);
}

bool vxLineParse::DateVal(size_t i, wxDateTime& value) const {
  if (!InRange(i)) return false;
  const wxString text = UnEscStr(i);
  // An empty field is a valid date that means "no date": the result is an invalid wxDateTime and
  // true.
  if (text.empty()) {
    value = wxInvalidDateTime;
    return true;
  }
  // "%m-%d-%y" from the start; whatever follows is ignored.
  size_t pos = 0;
  auto number = [&](size_t mindigits, size_t maxdigits, unsigned& out) {
    size_t start = pos;
    out = 0;
    while (pos < text.length() && pos - start < maxdigits && text[pos] >= '0' && text[pos] <= '9')
      out = out * 10 + unsigned(text[pos++].GetValue() - '0');
    return pos - start >= mindigits;
  };
  auto dash = [&]() { return pos < text.length() && text[pos++] == '-'; };
  unsigned month, day, year;
  // Month and day take one or two digits and the year exactly two.
  if (!number(1, 2, month) || !dash() || !number(1, 2, day) || !dash() || !number(2, 2, year))
    return false;
  if (month < 1 || month > 12 || day < 1) return false;
  // The hundred years that end 20 years after this one, so a story updated
  // in 2031 does not read back as 1931.
  const int last = wxDateTime::GetCurrentYear() + 20;
  // The two-digit year is placed in the hundred years that end 20 years from now. With a current
  // year of 2024, last is 2044: "31" gives 2044 - (2013 % 100) = 2031, while "45" gives 2044 - 99
  // = 1945.
  year = unsigned(last - ((last - int(year)) % 100));
  auto wxmonth = static_cast<wxDateTime::Month>(month - 1);
  // Rejects a day past the end of its month, such as 02-30.
  if (day > wxDateTime::GetNumberOfDays(wxmonth, int(year))) return false;
  value = vxLocalDate(day, wxmonth, int(year));
  return value.IsValid();
}

bool vxLineParse::CharVal(size_t i, wchar_t& value, const wxString& allowed) const {
  if (!InRange(i)) return false;
  const wxString text = UnEscStr(i);
  // The field must be exactly one character after unescaping. An empty allowed set accepts any
  // character.
  if (text.length() != 1) return false;
  if (!allowed.empty() && allowed.Find(text[0]) == wxNOT_FOUND) return false;
  value = static_cast<wchar_t>(text[0].GetValue());
  return true;
}

bool vxLineParse::SBoundVal(size_t i, unsigned long bound, unsigned long& value,
                            wxString& message) const {
  unsigned long v;
  if (!SIntVal(i, v)) {
    message = "is not a number!";
    return false;
  }
  // The bound is exclusive, so v == bound is too high.
  if (v >= bound) {
    message = "is too high!";
    return false;
  }
  value = v;
  return true;
}

// The tag is matched against each field's raw, still escaped bytes, and the first match wins. The
// field after it is returned through Get without unescaping, and the last field is never taken as
// a tag.
bool vxLineParse::ReturnByTag(const wxString& tag, wxString& text) const {
  if (Num() < 2) return false;
  const wxScopedCharBuffer want = tag.utf8_str();
  for (size_t i = 0; i + 1 < Num(); ++i) {
    size_t n;
    const char* p = Bytes(i, n);
    if (n == want.length() && std::memcmp(p, want.data(), n) == 0) {
      text = Get(i + 1);
      return true;
    }
  }
  return false;
}

bool vxLineParse::ReturnByTagS(const wxString& tag, unsigned long& value) const {
  wxString text;
  return ReturnByTag(tag, text) && Str2ULong(text, value, false);
}

bool vxLineParse::ReturnByTagB(const wxString& tag, bool& value) const {
  wxString text;
  return ReturnByTag(tag, text) && BoolFromStr(text, value);
}

wxArrayString* vxLineParse::GetMultiple(size_t first, size_t count) const {
  // Fails with an assertion and null unless count is at least 1 and the range lies inside the
  // line. The caller owns the returned array.
  wxCHECK_MSG(count >= 1 && first + count <= Num(), nullptr, "field range outside the line");
  auto* out = new wxArrayString;
  for (size_t i = first; i < first + count; ++i) out->Add(Get(i));
  return out;
}

wxArrayString* vxLineParse::GetRest(size_t first) const {
  // first == Num() gives an empty array, not null.
  wxCHECK_MSG(first <= Num(), nullptr, "field index past the end of the line");
  auto* out = new wxArrayString;
  for (size_t i = first; i < Num(); ++i) out->Add(Get(i));
  return out;
}

// ---- vxFileReader ----

vxFileReader::vxFileReader(const wxString& path) : m_path(path) {}

vxFileReader::~vxFileReader() { CloseFile(); }

// A file that is reopened starts again with m_index -1, meaning no line has been read yet.
bool vxFileReader::OpenFile() {
  CloseFile();
  m_index = -1;
  auto lines = std::make_unique<vxTextLines>();
  const bool loaded = lines->Load(m_path);
  if (!loaded || !lines->Has(0)) {
    // On failure m_lines stays null, so later reads fail through NoLine. m_damaged is set only
    // when vxTextLines reported an error, as opposed to a missing or empty file.
    m_damaged = !lines->Error().empty();
    // The user is told which file, and that an empty one did open.
    const wxString why = m_damaged ? lines->Error()
                         : loaded  ? wxString("The file is empty!")
                                   : wxString("Could not open file!");
    errortext = why + " FILE: " + m_path;
    return false;
  }
  m_damaged = false;
  m_lines = std::move(lines);
  m_cur = 0;
  return true;
}

bool vxFileReader::CloseFile() {
  // Returns whether a file was open.
  if (!m_lines) return false;
  m_lines.reset();
  return true;
}

void vxFileReader::SetContext(const wxString& context) {
  // An empty context keeps the previous one, so internal calls such as GetType's Backup do not
  // erase it.
  if (!context.empty()) m_context = context;
}

bool vxFileReader::BuildError(const wxString& message) {
  // Messages quote parts of bad lines; a huge line must not fill a message box.
  constexpr size_t kMaxQuote = 300;
  const wxString shown = message.length() > kMaxQuote ? message.Left(kMaxQuote) + "..." : message;
  // This gives a text such as "Type is empty! IN Story, LINE: 4, FILE: a.txt"; before any read the
  // line shows as -1. The function returns false so that callers can return its result directly.
  errortext = shown + " IN " + m_context + wxString::Format(", LINE: %ld", m_index) +
              ", FILE: " + m_path;
  return false;
}

wxString vxFileReader::Text(const char* bytes, size_t length) {
  wxString text;
  vxDecodeUTF8(bytes, length, text);
  return text;
}

bool vxFileReader::StartRead(const char*& bytes, size_t& length) {
  if (!m_lines || !m_lines->Has(0)) return NoLine(*this, m_lines.get(), "The file is empty!");
  if (m_index == -1) {
    m_cur = 0;
    m_index = 0;
  } else {
    if (!m_lines->Has(m_cur)) return NoLine(*this, m_lines.get(), "Unexpected end of file!");
    ++m_index;
    // One step past the last line reads as an empty line; the next fails.
    ++m_cur;
  }
  // A reader steps back at most one line (Backup), so older lines may go.
  if (m_cur >= 2) m_lines->Forget(m_cur - 2);
  bytes = m_lines->Bytes(m_cur, length);
  // A non-empty error from vxTextLines at this point fails the read; NoLine then reports that
  // error, because the message passed here is empty.
  return m_lines->Error().empty() || NoLine(*this, m_lines.get(), wxString());
}

bool vxFileReader::ReadLine(wxString& line, const wxString& context) {
  SetContext(context);
  const char* bytes;
  size_t length;
  if (!StartRead(bytes, length)) return false;
  line = Text(bytes, length);
  return true;
}

bool vxFileReader::ReadUnEsc(wxString& text, const wxString& context) {
  SetContext(context);
  const char* bytes;
  size_t length;
  if (!StartRead(bytes, length)) return false;
  text = UnescapedText(bytes, length, kIoChars);
  return true;
}

bool vxFileReader::ReadLineUtf8(std::string& line, const wxString& context) {
  SetContext(context);
  const char* bytes;
  size_t length;
  if (!StartRead(bytes, length)) return false;
  line.assign(bytes, length);
  return true;
}

bool vxFileReader::ReadUnEscUtf8(std::string& text, const wxString& context) {
  SetContext(context);
  const char* bytes;
  size_t length;
  if (!StartRead(bytes, length)) return false;
  UnescapeBytes(bytes, length, kIoChars, text);
  return true;
}

bool vxFileReader::ReadULong(unsigned long& value, const wxString& context) {
  wxString line;
  if (!ReadLine(line, context)) return false;
  // The line is trimmed before it is converted.
  if (!Str2ULongC(Dtrim(line), value)) return BuildError("Line is not a valid unsigned integer!");
  return true;
}

bool vxFileReader::ParseNext(size_t& count, const wxString& context) {
  SetContext(context);
  const char* bytes;
  size_t length;
  if (!StartRead(bytes, length)) return false;
  // The parsed fields stay in lineparse for the caller to read.
  count = lineparse.SetUTF8(bytes, length);
  return true;
}

bool vxFileReader::ReadParseLine(size_t n, const wxString& context) {
  wxASSERT_MSG(n >= 1, "a line has at least one field");
  size_t count;
  if (!ParseNext(count, context)) return false;
  if (count != n) return BuildError(wxString::Format("The line does not have %zu fields!", n));
  return true;
}

bool vxFileReader::ReadParseLine(size_t min, size_t max, const wxString& context) {
  wxASSERT_MSG(min <= max, "field range reversed");
  size_t count;
  if (!ParseNext(count, context)) return false;
  if (count < min) return BuildError(wxString::Format("The line has less than %zu fields!", min));
  if (count > max) return BuildError(wxString::Format("The line has more than %zu fields!", max));
  return true;
}

bool vxFileReader::ReadParseSLine(size_t n, const wxString& context) {
  wxASSERT_MSG(n >= 1, "a line has at least one field");
  SetContext(context);
  const char* bytes;
  size_t length;
  if (!StartRead(bytes, length)) return false;
  // A record line is "###" with the fields straight after it. For example, "###Story;1" gives the
  // fields "Story" and "1".
  if (!RecordMark(bytes, length)) return BuildError("Line does not start with ###! " + Text(bytes, length));
  if (lineparse.SetUTF8(bytes + 3, length - 3) != n)
    return BuildError(wxString::Format("The line does not have %zu fields!", n));
  return true;
}

bool vxFileReader::ReadLast(const wxString& context) {
  SetContext(context);
  const char* bytes;
  size_t length;
  if (!StartRead(bytes, length)) return false;
  // Only the exact three bytes "###" close a record.
  if (length != 3 || !RecordMark(bytes, length)) return BuildError("Line is not ###! is " + Text(bytes, length));
  return true;
}

bool vxFileReader::GetType(wxString& type, const wxString& context) {
  SetContext(context);
  const char* bytes;
  size_t length;
  if (!StartRead(bytes, length)) return false;
  if (!RecordMark(bytes, length)) {
    // Backup runs on both paths, so GetType only peeks: the next read returns this same line
    // again. It passes an empty context so that the current one is kept.
    Backup(wxString());
    return BuildError("Line does not start with ###!");
  }
  lineparse.SetUTF8(bytes + 3, length - 3);
  Backup(wxString());
  if (lineparse.Num() == 0) return BuildError("No Fields!");
  wxString found = lineparse.UnEscStr(0);
  if (found.empty()) return BuildError("Type is empty!");
  type = found;
  return true;
}

bool vxFileReader::Backup(const wxString& context) {
  SetContext(context);
  if (m_index == -1) return BuildError("Cannot backup anymore!");
  const long old = m_index--;
  if (old > 0 && m_lines) m_cur = size_t(m_index);
  return true;
}

bool vxFileReader::SkipLine(const wxString& context) {
  SetContext(context);
  if (!m_lines || !m_lines->Has(0)) return NoLine(*this, m_lines.get(), "No Lines to skip!");
  if (!m_lines->Has(m_cur)) return NoLine(*this, m_lines.get(), "Cannot skip to a line after the last!");
  if (m_index == -1) {
    m_index = 0;  // the first line counts as read; the position stays on it
    return true;
  }
  ++m_index;
  ++m_cur;
  return true;
}

bool vxFileReader::BeforeEnd(size_t n) const {
  if (!m_lines || !m_lines->Has(0)) return false;
  const long ahead = m_index + static_cast<long>(n);  // the line n after this one
  // A file that failed under the reader is no file that ended.
  return ahead < 0 || m_lines->Has(static_cast<size_t>(ahead)) || !m_lines->Error().empty();
}
