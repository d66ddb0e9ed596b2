#pragma once
// Small stateless helpers: trimming, number parsing and formatting, sizes,
// file-name-safe text, query encoding, whole-file reads and writes, record
// file opening, 8-bit conversion and charset sniffing. Thread-safe.
#include <wx/datetime.h>
#include <wx/string.h>
#include <wx/textfile.h>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Characters UBReplace turns into '_' when a file name is made from a title.
extern const wxString UFNAME_DELIMS;
// Characters QueryEncode keeps as they are.
extern const wxString query_encode_keep;

// ---- trimming, comparing, splitting ----
wxString& Dtrim(wxString& text);
int vxCI_CompareString(const wxString& a, const wxString& b);
// Lower case by fixed rules, never the user's locale (under LANG=C or a
// Turkish locale letters would fold differently): Latin-1 and Latin
// Extended-A by the program's own table, final sigma with sigma (as FAT
// and exFAT match names), the rest by C.UTF-8's.
wchar_t FoldNonAscii(wchar_t c);
inline wchar_t FoldChar(wchar_t c) {
  if (static_cast<unsigned>(c) < 0x80)
    return static_cast<unsigned>(c - L'A') < 26u ? wchar_t(c + (L'a' - L'A')) : c;
  return FoldNonAscii(c);
}
wxString FoldCase(const wxString& text);
// Replaces what UTF-8 cannot encode (lone surrogates, code points past
// U+10FFFF) with U+FFFD, so any decoded text can be saved again; returns
// how many were replaced.
size_t ReplaceUnencodable(wxString& text);
bool ContainsAlt(const wxString& text, const wxString& a, const wxString& b);
bool SplitString(const wxString& text, size_t n, wxString& left, wxString& right);

// ---- numbers from text (false leaves the output unchanged) ----
bool Str2ULong(const wxString& text, unsigned long& value, bool hexadecimal = false);
bool Str2ULongC(const wxString& text, unsigned long& value);
// Site counts: "2,345", "12.3K" (integer arithmetic on the digits, so
// "32.3K" is exactly 32300). Sets value to 0 first.
bool Count2ULong(const wxString& text, unsigned long& value);
bool BoolFromStr(const wxString& text, bool& value);
// The pages of perpage entries that hold count entries; false (pages
// unchanged) when they are more than a progress gauge, whose range is an
// int, can show.
bool vxPageCount(unsigned long count, unsigned long perpage, unsigned long& pages);
// 0-11 for an English month abbreviation ("Jan".."Dec", any case), -1
// otherwise: site dates are English whatever the process locale is.
int EnglishMonth(const wxString& abbreviation);
// "3 Mar 2016" (day, English month abbreviation, four-digit year) into date
// at 00:00; false for any other form.
bool ParseDayMonYear(const wxString& text, wxDateTime& date);
// Strict decimal readers used by the record layer: the whole text, no
// blanks, no sign unless stated, range checked.
bool Str2UInt(const wxString& text, unsigned int& value);
bool Str2Int(const wxString& text, int& value);
bool Str2UInt64(const wxString& text, uint64_t& value);

// ---- numbers to text ----
wxString IInt2Str(int value);
wxString UInt2Str(unsigned int value);
wxString SInt2Str(unsigned long value);
// Appends the digits of value to text; returns text.
wxString& AppendULong(wxString& text, unsigned long value);
wxString UInt64_2Str(uint64_t value);
wxString Bool2Str(bool value);
wxString ByteToSize(uint64_t bytes, bool binary);
wxString ToPercent(double fraction, unsigned precision);
// part of total as "12.34%", in hundredths rounded half up, in integer
// arithmetic (no locale); "0.00%" when total is 0. Screens and result files
// both show this form.
wxString PercentOf(uint64_t part, uint64_t total);

// ---- files ----
// Data safety: every data or output file is replaced through a temporary
// file in the same folder that is renamed over the old one, so a crash or
// a full disk leaves the old file intact.
//
// vxSafeTextFile is a wxTextFile whose Write() goes through
// vxWriteFileSafely; GetOpenFile(path, true) hands one out, so the usual
//   std::unique_ptr<wxTextFile> f(GetOpenFile(path, true));  // null: report, stop
//   obj.AddToFile(f.get()); bool ok = f->Write(); f->Close();
// is safe with no further work. Write() returns false (and leaves the old
// file untouched) when any step fails; WriteError() then says why.
// vxSaveTextFile below does all of this for a file filled in one go.
class vxSafeTextFile : public wxTextFile {
 public:
  explicit vxSafeTextFile(const wxString& path);
  // Opens as an empty buffer bound to the path without reading the old
  // file; false when the folder cannot take the file.
  bool OpenEmpty();
  const wxString& WriteError() const { return m_writeerror; }
  bool Damaged() const { return m_damaged; }
  // Moves the lines added so far into the file's UTF-8 bytes, so a large
  // file is never held as a line array; Write() puts the rest after them.
  // Those lines then count no more in GetLineCount(). The written file is
  // the same as without, for a write with the lines' own ends or the one
  // end they all have, in UTF-8; another form fails the write.
  void Flush();

 protected:
  bool OnOpen(const wxString& name, wxTextBufferOpenMode mode) override;
  bool OnClose() override;
  // Decodes by the byte-order mark (UTF-8, UTF-16, UTF-32), else UTF-8 or
  // else Latin-1; undecodable text, a read error or a change while it is
  // read fails the read and sets Damaged().
  bool OnRead(const wxMBConv& conv) override;
  bool OnWrite(wxTextFileType typeNew, const wxMBConv& conv) override;

 private:
  bool m_empty = false;
  bool m_damaged = false;
  wxString m_writeerror;
  std::string m_flushed;       // the flushed lines in UTF-8, each with its end
  unsigned m_flushedends = 0;  // bit per line end type among them
  bool m_unencodable = false;  // a flushed line UTF-8 cannot hold
};

// Writes bytes to a temporary file next to path (vxMakeTempBeside, with
// the old file's permissions), flushes it to disk and renames it over
// path. False on any failure, with the reason in *error when given; the
// old file survives.
bool vxWriteFileSafely(const wxString& path, const std::string& bytes,
                       wxString* error = nullptr);
// The longest file name (in bytes) the file system takes, and the bytes
// a name built from site data keeps free below it.
constexpr size_t vxMaxFileNameBytes = 255;
constexpr size_t vxSafeWriteSuffixBytes = 25;
// Copies a file that exists but failed to load to path + ".bak" (replacing
// an older .bak) so that a later save cannot destroy what is left of it.
// Returns the .bak path, or an empty text when the copy failed.
wxString vxKeepDamagedFile(const wxString& path);

// A new open text file the caller owns (closes and deletes), or nullptr.
// create: an empty buffer bound to path, ready to be filled and written
// (nullptr when the folder cannot take the file; callers report that).
// !create: the file read with encoding detection; nullptr when missing,
// unreadable or without lines. *damaged, when given, is set when the
// file exists but cannot be read whole or decoded, or changed while read.
wxTextFile* GetOpenFile(const wxString& path, bool create, bool* damaged = nullptr);
// Makes a new file at path, lets `fill` add its lines and writes it (UTF-8,
// LF) through vxSafeTextFile. False when the folder cannot take the file,
// `fill` fails or the write fails; *error, when given, then says why (empty
// when `fill` failed).
bool vxSaveTextFile(const wxString& path, const std::function<bool(wxTextFile*)>& fill,
                    wxString* error = nullptr);
// Makes text the file's only line (UTF-8, LF); true when written and closed.
bool ToFile(const wxString& text, const wxString& path);
bool FromFile(wxString& text, const wxString& path);

// ---- wildcard masks ----
// An http or https address with a host: the only addresses the program
// fetches or opens in the browser.
bool vxIsWebUrl(const wxString& url);

// Whether the whole text fits the mask ('*' any run of characters, '?' one
// character). Without casesens the mask must be lowered already; the text
// is lowered character by character, so matching allocates nothing.
bool vxWildcardMatch(const wxString& mask, const wxString& text, bool casesens = true);
// The same, case-sensitive, over characters in place.
bool vxWildcardMatch(std::wstring_view mask, std::wstring_view text);

// ---- names and queries ----
wxString UBReplace(const wxString& text, const wxString& chars);
// The longest start of text whose UTF-8 takes at most maxbytes bytes: a
// character is never cut in two.
wxString vxCutToUtf8Bytes(const wxString& text, size_t maxbytes);
wxString QueryEncode(const wxString& text, bool encodetilde);

// ---- character sets ----
// New NUL-terminated copy (UTF-8 or ISO-8859-1, '?' for what Latin-1 cannot
// hold); the caller frees it with delete[].
char* wxStringToCharString(const wxString& text, bool utf8);
wxString ExtractCharset(const char* bytes, size_t length);
