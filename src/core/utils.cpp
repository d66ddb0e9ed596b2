/*
 * Shared text, number, file and date helpers. Texts are folded, compared, split and cleaned;
 * numbers are read strictly, with each overflow refused or clamped as the function says, and
 * written without format parsing. Files are written through a temporary file that is renamed over
 * the target, so a failed write leaves the old file as it was. vxSafeTextFile reads through
 * vxTextLines and writes the same way; Flush may move lines into UTF-8 bytes any number of times,
 * and Write then appends the remaining lines and writes everything at once. Wildcard matching,
 * query encoding, charset sniffing and day-month-year parsing work on wide characters or bytes in
 * place.
 */
#include "core/utils.h"

#include <wx/arrstr.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/uri.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <fcntl.h>
#include <locale.h>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <wctype.h>

#include "core/filewrite.h"
#include "core/localday.h"
#include "core/textlines.h"
#include "core/tracelog.h"
#include "core/utf8text.h"

const wxString UFNAME_DELIMS = " :;.,'\\/\"?!@#$%^&";
// Characters QueryEncode passes through unchanged; the encodetilde flag can still turn '~' into
// "%7E".
const wxString query_encode_keep =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.-_~";

// ---- trimming, comparing, splitting ----

wxString& Dtrim(wxString& text) {
  text.Trim(true);
  text.Trim(false);
  return text;
}

int vxCI_CompareString(const wxString& a, const wxString& b) {
  // compare may return any negative or positive value, so the result is narrowed to -1, 0 or 1.
  int r = a.Lower().compare(b.Lower());
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

namespace {
// Latin-1 and Latin Extended-A by their own rules, so that the letters of
// most European names fold alike even where no C.UTF-8 locale is installed.
bool FoldLatin(unsigned c, wchar_t& folded) {
  unsigned lower = c;
  // Capitals U+00C0 to U+00DE, except the multiplication sign U+00D7, have their small letter 0x20
  // higher, e.g. U+00C9 gives U+00E9.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) {
    lower = c + 0x20;
  } else if (c == 0x130) {
    lower = L'i';  // capital I with dot
  } else if (c == 0x178) {
    lower = 0xFF;  // capital Y with diaeresis
  } else if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) {
    // In these ranges capitals are even and small letters odd, so setting the low bit folds:
    // U+0100 gives U+0101, and U+0101 stays as it is.
    lower = c | 1u;
  } else if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) {
    // Here capitals are odd and small letters even: U+0139 plus 1 gives U+013A, while U+013A adds
    // 0 and stays.
    lower = c + (c & 1u);
  } else if (c > 0x17F) {
    // Only characters past Latin Extended-A reach the locale; anything below U+00C0, or left
    // without a rule above, returns true unchanged.
    return false;
  }
  folded = static_cast<wchar_t>(lower);
  return true;
}
}  // namespace

wchar_t FoldNonAscii(wchar_t c) {
  wchar_t folded;
  if (FoldLatin(static_cast<unsigned>(c), folded)) return folded;
  // Final sigma is sigma, as FAT and exFAT sticks match names.
  if (c == 0x3A3 || c == 0x3C2) return 0x3C3;
  // Made once per process; where no C.UTF-8 locale exists, newlocale gives locale_t(0) and
  // towlower under the current global locale is used instead.
  static const locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
  const wint_t w = static_cast<wint_t>(c);
  return static_cast<wchar_t>(loc != locale_t(0) ? towlower_l(w, loc) : towlower(w));
}

wxString FoldCase(const wxString& text) {
  // Each character goes through FoldChar on a wide copy, so the input text is left as it is.
  std::wstring out(text.wc_str(), text.length());
  for (wchar_t& c : out) c = FoldChar(c);
  return wxString(out);
}

size_t ReplaceUnencodable(wxString& text) {
  auto bad = [](wxUniChar c) {
    const auto u = static_cast<unsigned long>(c.GetValue());
    return (u >= 0xD800 && u <= 0xDFFF) || u > 0x10FFFF;
  };
  // Most texts hold none: a plain pass over the characters tells.
  const wchar_t* chars = text.wc_str();
  const size_t length = text.length();
  size_t first = 0;
  while (first < length && !bad(chars[first])) ++first;
  // When the first pass finds nothing, the text is returned without being written to, and the
  // count is 0.
  if (first == length) return 0;
  size_t count = 0;
  for (wxString::iterator it = text.begin(); it != text.end(); ++it) {
    if (!bad(*it)) continue;
    *it = wxUniChar(0xFFFD);
    ++count;
  }
  return count;
}

bool ContainsAlt(const wxString& text, const wxString& a, const wxString& b) {
  wxASSERT_MSG(!(a.empty() && b.empty()), "ContainsAlt needs a or b");
  if (text.empty()) return false;
  // An empty needle is skipped rather than searched, so only a non-empty a or b can make this
  // true.
  if (!a.empty() && text.Find(a) != wxNOT_FOUND) return true;
  return !b.empty() && text.Find(b) != wxNOT_FOUND;
}

bool SplitString(const wxString& text, size_t n, wxString& left, wxString& right) {
  // The character at n is the separator and goes into neither side. For "a : b" with n = 2, left
  // is "a" and right is "b" after trimming; n at or past the end fails.
  if (n >= text.length()) return false;
  left = text.Left(n);
  right = text.Mid(n + 1);
  Dtrim(left);
  Dtrim(right);
  return true;
}

// ---- numbers from text ----

namespace {

int DigitValue(wxUniChar c, bool hexadecimal) {
  wxUniChar::value_type v = c.GetValue();
  if (v >= '0' && v <= '9') return int(v - '0');
  if (hexadecimal) {
    if (v >= 'a' && v <= 'f') return int(v - 'a' + 10);
    if (v >= 'A' && v <= 'F') return int(v - 'A' + 10);
  }
  return -1;
}

// Whole text as an unsigned number no larger than limit; no sign, no blanks.
bool ParseUnsigned(const wxString& text, uint64_t limit, bool hexadecimal, uint64_t& out) {
  if (text.empty()) return false;
  const uint64_t base = hexadecimal ? 16 : 10;
  uint64_t value = 0;
  for (wxUniChar c : text) {
    int d = DigitValue(c, hexadecimal);
    if (d < 0) return false;
    // Overflow check before multiplying: value * base + d fits under limit only if value <= (limit
    // - d) / base. With limit 255, "256" fails at the last digit, since 25 > (255 - 6) / 10 = 24.
    if (value > (limit - uint64_t(d)) / base) return false;
    value = value * base + uint64_t(d);
  }
  out = value;
  return true;
}

}  // namespace

bool Str2ULong(const wxString& text, unsigned long& value, bool hexadecimal) {
  uint64_t v;
  // On failure value is left untouched.
  if (!ParseUnsigned(text, std::numeric_limits<unsigned long>::max(), hexadecimal, v)) return false;
  value = static_cast<unsigned long>(v);
  return true;
}

bool Str2ULongC(const wxString& text, unsigned long& value) {
  wxString plain(text);
  // All commas are removed wherever they stand, so "1,234" reads 1234.
  plain.Replace(",", "");
  return Str2ULong(plain, value, false);
}

bool Count2ULong(const wxString& text, unsigned long& value) {
  // value is 0 after any failure.
  value = 0;
  if (text.empty()) return false;
  if (text.Last() != 'K') return Str2ULongC(text, value);
  // "12.3K": whole thousands plus the first three fraction digits, so no
  // binary floating point rounding creeps in.
  wxString number = text.Left(text.length() - 1);
  number.Replace(",", "");
  wxString whole = number.BeforeFirst('.');
  // No dot means no fraction digits at all.
  wxString fraction = number.Find('.') == wxNOT_FOUND ? wxString() : number.AfterFirst('.');
  if (whole.empty() && fraction.empty()) return false;
  const uint64_t cap = 4294967295ULL;
  uint64_t thousands = 0;
  if (!whole.empty()) {
    // The digits are checked first, so a ParseUnsigned failure just below can only mean overflow,
    // which saturates.
    for (wxUniChar c : whole)
      if (DigitValue(c, false) < 0) return false;
    if (!ParseUnsigned(whole, std::numeric_limits<uint64_t>::max(), false, thousands))
      thousands = cap;  // far beyond the clamp anyway
  }
  uint64_t part = 0;
  for (size_t i = 0; i < fraction.length(); ++i) {
    int d = DigitValue(fraction[i], false);
    if (d < 0) return false;
    // Only the first three fraction digits count, but every one must be a digit.
    if (i < 3) part = part * 10 + uint64_t(d);
  }
  // Short fractions are scaled to thousandths: "12.3K" gives part 300 and total 12300.
  for (size_t i = fraction.length(); i < 3; ++i) part *= 10;
  // Past 4294967 thousands the product could exceed the cap, so it saturates. "4294967.5K" passes
  // this check, makes 4294967500, and is clamped just below to 4294967295.
  uint64_t total = thousands > cap / 1000 ? cap : thousands * 1000 + part;
  value = static_cast<unsigned long>(total > cap ? cap : total);
  return true;
}

bool vxPageCount(unsigned long count, unsigned long perpage, unsigned long& pages) {
  if (perpage == 0) return false;
  // Rounds up: 25 items at 10 per page need 3 pages; a zero perpage or a count above int's maximum
  // fails.
  const unsigned long needed = count / perpage + (count % perpage != 0 ? 1 : 0);
  if (needed > static_cast<unsigned long>(std::numeric_limits<int>::max())) return false;
  pages = needed;
  return true;
}

bool BoolFromStr(const wxString& text, bool& value) {
  // Only exact lowercase "true" and "false" are read; value is untouched otherwise.
  if (text == "true") {
    value = true;
    return true;
  }
  if (text == "false") {
    value = false;
    return true;
  }
  return false;
}

bool Str2UInt(const wxString& text, unsigned int& value) {
  uint64_t v;
  if (!ParseUnsigned(text, std::numeric_limits<unsigned int>::max(), false, v)) return false;
  value = static_cast<unsigned int>(v);
  return true;
}

bool Str2Int(const wxString& text, int& value) {
  if (text.empty()) return false;
  bool negative = text[0] == '-';
  wxString digits = (text[0] == '-' || text[0] == '+') ? text.Mid(1) : text;
  // Negative numbers may reach INT_MAX + 1, so "-2147483648" parses; a lone sign leaves no digits
  // and fails.
  const uint64_t limit = negative ? uint64_t(std::numeric_limits<int>::max()) + 1
                                  : uint64_t(std::numeric_limits<int>::max());
  uint64_t v;
  if (!ParseUnsigned(digits, limit, false, v)) return false;
  // Negating through int64_t keeps -(INT_MAX + 1) from overflowing an int.
  value = negative ? static_cast<int>(-static_cast<int64_t>(v)) : static_cast<int>(v);
  return true;
}

bool Str2UInt64(const wxString& text, uint64_t& value) {
  return ParseUnsigned(text, std::numeric_limits<uint64_t>::max(), false, value);
}

// ---- numbers to text ----

// Same digits as "%d", "%u", "%lu" and "%llu", without parsing a format.
wxString IInt2Str(int value) { return wxString(std::to_wstring(value)); }
wxString UInt2Str(unsigned int value) { return wxString(std::to_wstring(value)); }
wxString SInt2Str(unsigned long value) {
  wxString text;
  return AppendULong(text, value);
}
wxString& AppendULong(wxString& text, unsigned long value) {
  wchar_t digits[24];
  wchar_t* const end = digits + sizeof(digits) / sizeof(digits[0]);
  wchar_t* at = end;
  // Digits are written backwards from the buffer's end; the do-while makes 0 give "0". Twenty-four
  // places hold the twenty digits of a 64-bit maximum.
  do {
    *--at = static_cast<wchar_t>(L'0' + value % 10);
    value /= 10;
  } while (value != 0);
  text.append(at, static_cast<size_t>(end - at));
  return text;
}
wxString UInt64_2Str(uint64_t value) {
  return wxString(std::to_wstring(static_cast<unsigned long long>(value)));
}
wxString Bool2Str(bool value) { return value ? "true" : "false"; }

wxString ByteToSize(uint64_t bytes, bool binary) {
  const double k = binary ? 1024.0 : 1000.0;
  const double b = static_cast<double>(bytes);
  double shown = b;
  const char* unit = " bytes";
  // Each unit string is six characters wide, like the six-wide number, so sizes line up in
  // columns: 1536 binary gives "   1.5 KiB  ".
  if (b >= k * k * k) {
    shown = b / (k * k * k);
    unit = binary ? " GiB  " : " GB   ";
  } else if (b >= k * k) {
    shown = b / (k * k);
    unit = binary ? " MiB  " : " MB   ";
  } else if (b >= k) {
    shown = b / k;
    unit = binary ? " KiB  " : " KB   ";
  }
  // '#' keeps the decimal point, so 512 bytes show as " 512.0 bytes".
  return wxString::Format("%#6.1f", shown) + unit;
}

namespace {

// units / 10^precision as a decimal with that many places, then "%".
wxString ScaledPercent(uint64_t units, unsigned precision) {
  wxString digits = UInt64_2Str(units);
  if (precision == 0) return digits + "%";
  // Left zero padding makes room for the point: units 5 at precision 2 become "005", then "0.05%";
  // 12345 gives "123.45%".
  if (digits.length() <= precision) digits.Pad(precision + 1 - digits.length(), '0', false);
  return digits.Left(digits.length() - precision) + "." + digits.Right(precision) + "%";
}

}  // namespace

wxString ToPercent(double fraction, unsigned precision) {
  wxASSERT_MSG(precision < 15, "ToPercent precision too high");
  wxASSERT_MSG(fraction >= 0 && fraction < 9e12, "ToPercent fraction out of range");
  double scaled = fraction * 100.0;
  for (unsigned i = 0; i < precision; ++i) scaled *= 10.0;
  // Adding 0.5 before truncation rounds half up: 0.12345 at precision 1 scales to 123.45 and
  // becomes "12.3%".
  return ScaledPercent(static_cast<uint64_t>(scaled + 0.5), precision);
}

wxString PercentOf(uint64_t part, uint64_t total) {
  if (total == 0) return "0.00%";
  // 128 bits, so counts of any size cannot overflow the product.
  __extension__ typedef unsigned __int128 wide;
  // Hundredths of a percent, rounded half up: 1 of 3 gives (10000 + 1) / 3 = 3333, shown as
  // "33.33%".
  const wide v = (wide(part) * 10000u + total / 2) / total;
  return ScaledPercent(static_cast<uint64_t>(v), 2);
}

// ---- files ----

namespace {

wxString SysError(const wxString& what, const wxString& path, int err) {
  return what + " '" + path + "': " + wxString(std::strerror(err));
}

// Folder of path (absolute), or empty when path names a folder itself.
wxString TargetFolder(const wxString& path) {
  wxFileName fn(path);
  fn.MakeAbsolute();
  // A path ending in a separator, or naming an existing folder, cannot be replaced as a file.
  if (fn.GetFullName().empty() || wxDirExists(fn.GetFullPath())) return wxString();
  return fn.GetPath();
}

}  // namespace

bool vxWriteFileSafely(const wxString& path, const std::string& bytes, wxString* error) {
  wxString failure;
  const wxString folder = TargetFolder(path);
  if (folder.empty() || !wxDirExists(folder)) {
    if (error) *error = "Cannot write '" + path + "': no such folder or not a file name.";
    return false;
  }
  const std::string target(path.fn_str());
  struct stat old;
  // The old file's mode is read before anything is written, so the replacement can keep it.
  const bool existed = ::stat(target.c_str(), &old) == 0;

  std::string temp;
  const int fd = vxMakeTempBeside(target, temp);
  if (fd < 0) {
    if (error) *error = SysError("Cannot create a temporary file for", path, errno);
    return false;
  }
  bool ok = true;
  int err = 0;
  // The copied permission bits let the rename leave the file with the mode it had; a new file
  // keeps the temporary file's mode.
  if (existed) (void)::fchmod(fd, old.st_mode & 07777);
  if (!vxWriteAll(fd, bytes.data(), bytes.size())) {
    ok = false;
    // errno is saved before close, which may change it.
    err = errno;
    ::close(fd);
  } else if (!vxFlushAndClose(fd)) {
    ok = false;
    err = errno;
  }
  // The rename puts the finished bytes in place of the target in one step; it is tried only when
  // writing and flushing succeeded.
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    if (error) *error = SysError("Cannot write", path, err);
  }
  return ok;
}

wxString vxKeepDamagedFile(const wxString& path) {
  // Failures here are reported by the empty return, not by wx log messages.
  wxLogNull quiet;
  wxFile in;
  if (!wxFileExists(path) || !in.Open(path)) return wxString();
  wxFileOffset size = in.Length();
  if (size < 0) return wxString();
  std::string bytes(static_cast<size_t>(size), '\0');
  if (size > 0 && in.Read(&bytes[0], bytes.size()) != static_cast<ssize_t>(bytes.size()))
    return wxString();
  wxString bak = path + ".bak";
  // Returns the path of the ".bak" copy, or empty when the file is missing, unreadable, read
  // short, or the copy fails.
  return vxWriteFileSafely(bak, bytes) ? bak : wxString();
}

vxSafeTextFile::vxSafeTextFile(const wxString& path) : wxTextFile(path) {}

bool vxSafeTextFile::OpenEmpty() {
  // m_empty is set only for the Open call, so OnOpen and OnRead leave the disk alone; the file
  // need not exist, and a later Open reads normally.
  m_empty = true;
  bool ok = Open();
  m_empty = false;
  Clear();
  return ok;
}

bool vxSafeTextFile::OnOpen(const wxString& name, wxTextBufferOpenMode mode) {
  if (!m_empty) return wxTextFile::OnOpen(name, mode);
  // Nothing is touched on disk until Write(); only check that it can work.
  wxString folder = TargetFolder(name);
  // With m_empty, opening only checks that the folder exists and is writable.
  return !folder.empty() && wxDirExists(folder) && wxFileName::IsDirWritable(folder);
}

bool vxSafeTextFile::OnRead(const wxMBConv&) {
  m_damaged = false;
  if (m_empty) return true;
  vxTextLines lines;
  const bool loaded = lines.Load(GetName());
  for (size_t n = 0; loaded && lines.Has(n); ++n) {
    AddLine(lines.Line(n), lines.Ending(n));
    lines.Forget(n);
  }
  // There but not read whole: damaged, not missing.
  m_damaged = !lines.Error().empty();
  // A file that loads with an error is reported as damaged and as not opened.
  return loaded && !m_damaged;
}

void vxSafeTextFile::Flush() {
  const size_t count = GetLineCount();
  if (count == 0) return;
  for (size_t n = 0; n < count; ++n) {
    const wxString& line = GetLine(n);
    // A line that cannot be encoded leaves m_flushed as it was and sets m_unencodable, which makes
    // the next Write fail.
    if (!vxAppendUTF8(line.wc_str(), line.length(), m_flushed)) m_unencodable = true;
    const wxTextFileType type = GetLineType(n);
    const wchar_t* end = GetEOL(type);
    vxAppendUTF8(end, std::wcslen(end), m_flushed);
    // One bit per end type used, so OnWrite can check the form the flushed lines were given.
    m_flushedends |= 1u << type;
  }
  // Flushed lines leave the buffer; later lines are added after them, and their order is kept.
  Clear();
}

bool vxSafeTextFile::OnClose() {
  // Closing drops flushed bytes and flags, so a reopened file starts empty.
  m_flushed.clear();
  m_flushedends = 0;
  m_unencodable = false;
  return wxTextFile::OnClose();
}

bool vxSafeTextFile::OnWrite(wxTextFileType typeNew, const wxMBConv& conv) {
  m_writeerror.clear();
  const wxString encodeerror = "Cannot write '" + GetName() + "': text cannot be encoded.";
  if (m_unencodable) {
    m_writeerror = encodeerror;
    return false;
  }
  if (m_flushedends != 0) {
    // Flushed lines are UTF-8 with their own ends: any other form is not
    // what they can become any more.
    const wxScopedCharBuffer probe = conv.cWC2MB(L"\u00e9");
    // The converter counts as UTF-8 only if U+00E9 comes out as the two bytes C3 A9.
    const bool utf8 = probe.length() == 2 && std::memcmp(probe.data(), "\xC3\xA9", 2) == 0;
    // Flushed lines keep their own ends, so the write must keep each line's end (None) or use the
    // one type every flushed line had. Lines flushed with Unix ends and then written as DOS fail.
    const bool ends = typeNew == wxTextFileType_None || m_flushedends == (1u << typeNew);
    wxCHECK_MSG(utf8 && ends, false, "a flushed text file written in another form");
  }
  // The rest goes after the flushed lines for the write, and off again.
  const size_t flushed = m_flushed.size();
  // bytes is m_flushed itself; resizing it back to flushed after the write, or after a failure,
  // leaves only the flushed part for a later Write.
  std::string& bytes = m_flushed;
  const size_t count = GetLineCount();
  wxString chunk;
  for (size_t n = 0; n <= count; ++n) {
    if (n < count)
      chunk += GetLine(n) + GetEOL(typeNew == wxTextFileType_None ? GetLineType(n) : typeNew);
    // Lines are converted about 16384 characters at a time; the extra pass at n == count converts
    // whatever is left.
    if ((n == count && !chunk.empty()) || chunk.length() >= 16384) {
      size_t len = 0;
      wxCharBuffer buf = conv.cWC2MB(chunk.wc_str(), chunk.length(), &len);
      if (!buf.data() || len == wxCONV_FAILED) {
        m_writeerror = encodeerror;
        bytes.resize(flushed);
        return false;
      }
      bytes.append(buf.data(), len);
      chunk.clear();
    }
  }
  const bool ok = vxWriteFileSafely(GetName(), bytes, &m_writeerror);
  bytes.resize(flushed);
  return ok;
}

wxTextFile* GetOpenFile(const wxString& path, bool create, bool* damaged) {
  wxLogNull quiet;
  auto file = std::make_unique<vxSafeTextFile>(path);
  bool ok = create ? file->OpenEmpty()
                   : (wxFileExists(path) && file->Open() && file->GetLineCount() > 0);
  if (damaged) *damaged = file->Damaged();
  // The caller owns the returned file and deletes it.
  return ok ? file.release() : nullptr;
}

bool vxSaveTextFile(const wxString& path, const std::function<bool(wxTextFile*)>& fill,
                    wxString* error) {
  std::unique_ptr<wxTextFile> file(GetOpenFile(path, true));
  if (!file) {
    if (error) *error = "The folder does not take the file.";
    return false;
  }
  // fill may Flush lines; Write then uses Unix ends and UTF-8.
  const bool ok = fill(file.get()) && file->Write(wxTextFileType_Unix, wxConvUTF8);
  // The cast holds because GetOpenFile creates a vxSafeTextFile.
  if (!ok && error) *error = static_cast<vxSafeTextFile*>(file.get())->WriteError();
  file->Close();
  return ok;
}

bool ToFile(const wxString& text, const wxString& path) {
  wxScopedCharBuffer utf8 = text.utf8_str();
  std::string bytes(utf8.data(), utf8.length());
  // The trailing newline is not part of what FromFile gives back, since lines are joined without a
  // final end.
  bytes += '\n';
  return vxWriteFileSafely(path, bytes);
}

bool FromFile(wxString& text, const wxString& path) {
  wxLogNull quiet;
  if (!wxFileExists(path)) return false;
  wxTextFile file(path);
  if (!file.Open()) return false;
  wxString joined;
  for (size_t i = 0; i < file.GetLineCount(); ++i) {
    if (i > 0) joined += '\n';
    joined += file.GetLine(i);
  }
  // text is changed only after a successful read.
  text = joined;
  return true;
}

// ---- names and queries ----

namespace {

// Greedy scan that backtracks only to the last '*'; fold lowers the text.
template <bool fold>
bool WildcardScan(const wchar_t* m, size_t mn, const wchar_t* t, size_t tn) {
  const size_t none = size_t(-1);
  size_t mi = 0, ti = 0, star = none, mark = 0;
  while (ti < tn) {
    // Only the text is folded; the mask is compared as given, so it must already be in folded
    // form.
    const wchar_t c = fold ? FoldChar(t[ti]) : t[ti];
    if (mi < mn && m[mi] == '*') {
      star = mi++;
      mark = ti;
    } else if (mi < mn && (m[mi] == '?' || m[mi] == c)) {
      ++mi;
      ++ti;
    } else if (star != none) {
      // On a mismatch after a '*', the star absorbs one more text character and matching resumes
      // after it: "*b" against "aab" retries at positions 1 and 2 before matching.
      mi = star + 1;
      ti = ++mark;
    } else {
      return false;
    }
  }
  while (mi < mn && m[mi] == '*') ++mi;
  return mi == mn;
}

}  // namespace

bool vxWildcardMatch(const wxString& mask, const wxString& text, bool casesens) {
  const wchar_t* m = mask.wc_str();
  const wchar_t* t = text.wc_str();
  if (casesens) return WildcardScan<false>(m, mask.length(), t, text.length());
  return WildcardScan<true>(m, mask.length(), t, text.length());
}

bool vxWildcardMatch(std::wstring_view mask, std::wstring_view text) {
  // This overload always compares case-sensitively.
  return WildcardScan<false>(mask.data(), mask.size(), text.data(), text.size());
}

wxString vxCutToUtf8Bytes(const wxString& text, size_t maxbytes) {
  size_t used = 0, chars = 0;
  for (const wxUniChar uc : text) {
    const wxUint32 c = uc.GetValue();
    // Width is the character's UTF-8 length, so the cut falls on a character boundary: "aé" cut to
    // 2 bytes gives "a".
    const size_t width = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    if (used + width > maxbytes) return text.Left(chars);
    used += width;
    ++chars;
  }
  return text;
}

wxString UBReplace(const wxString& text, const wxString& chars) {
  if (text.empty() || chars.empty()) return text;
  wxString out(text);
  for (wxString::iterator it = out.begin(); it != out.end(); ++it)
    if (chars.Find(*it) != wxNOT_FOUND) *it = '_';
  // Two underscores in a row become one: "a:;b" gives "a__b" and then "a_b".
  out.Replace("__", "_");
  return out;
}

wxString QueryEncode(const wxString& text, bool encodetilde) {
  if (text.empty()) return wxString();
  wxScopedCharBuffer utf8 = text.utf8_str();
  std::string bytes(utf8.data(), utf8.length());
  const char* blanks = " \t\r\n\v\f";
  size_t first = bytes.find_first_not_of(blanks);
  if (first == std::string::npos) return wxString();
  // ASCII blanks at both ends are dropped from the UTF-8 bytes.
  bytes = bytes.substr(first, bytes.find_last_not_of(blanks) - first + 1);
  wxString out;
  for (unsigned char c : bytes) {
    if (c == '~' && encodetilde) {
      out += "%7E";
    } else if (c < 0x80 && query_encode_keep.Find(wxUniChar(c)) != wxNOT_FOUND) {
      out += wxUniChar(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      // Every other byte, including each byte of a multi-byte character, becomes an uppercase %XX
      // escape: "é b" gives "%C3%A9+b".
      out += wxString::Format("%%%02X", unsigned(c));
    }
  }
  return out;
}

// ---- character sets ----

char* wxStringToCharString(const wxString& text, bool utf8) {
  std::string bytes;
  if (utf8) {
    wxScopedCharBuffer buf = text.utf8_str();
    bytes.assign(buf.data(), buf.length());
  } else {
    // Without utf8, characters up to U+00FF become single bytes and anything above becomes '?'.
    for (wxUniChar c : text) bytes += c.GetValue() < 256 ? char(c.GetValue()) : '?';
  }
  // Caller frees the result with delete[]; it is NUL-terminated.
  char* out = new char[bytes.size() + 1];
  std::memcpy(out, bytes.c_str(), bytes.size() + 1);
  return out;
}

wxString ExtractCharset(const char* bytes, size_t length) {
  wxASSERT_MSG(bytes && length > 0, "ExtractCharset needs data");
  const std::string page(bytes, length);
  const std::string key = "charset=";
  size_t pos = 0;
  while (true) {
    size_t open = page.find('<', pos);
    if (open == std::string::npos) return wxString();
    size_t close = page.find('>', open + 1);
    size_t end = close == std::string::npos ? page.size() : close;
    // A tag whose inside is nine characters or fewer is skipped.
    if (end - (open + 1) > 9) {
      std::string tag = page.substr(open + 1, end - open - 1);
      for (char& c : tag) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      size_t at = tag.find(key);
      if (at != std::string::npos) {
        size_t start = at + key.size();
        if (start >= tag.size()) return wxString();
        // A double quote opening the value is stepped over: <meta charset="utf-8"> gives "utf-8".
        if (tag[start] == '"') ++start;
        size_t stop = tag.find_first_of(" /\"'", start);
        std::string value = tag.substr(start, stop == std::string::npos ? std::string::npos
                                                                        : stop - start);
        if (!value.empty()) {
          // Read as Latin-1, each byte of the value becomes one character.
          wxString result(value.c_str(), wxConvISO8859_1);
          vxXLogMessage(L"ExtractCharset", 1, result);
          return result;
        }
      }
    }
    // An unclosed '<' runs to the page end; once it has been checked, the search ends with no
    // result.
    if (close == std::string::npos) {
      vxXLogMessage(L"ExtractCharset", 1, wxString());
      return wxString();
    }
    pos = close + 1;
  }
}

bool vxIsWebUrl(const wxString& url) {
  wxURI uri(url);
  const wxString scheme = uri.GetScheme().Lower();
  // The text must also start with the scheme and "://", so a URL wxURI reads with a server but
  // written another way is refused.
  return (scheme == "http" || scheme == "https") && uri.HasServer() &&
         url.Lower().StartsWith(scheme + "://");
}

namespace {

int EnglishMonth(const wchar_t* text, size_t length) {
  static const wchar_t months[12][4] = {L"jan", L"feb", L"mar", L"apr", L"may", L"jun",
                                        L"jul", L"aug", L"sep", L"oct", L"nov", L"dec"};
  // Exactly three letters, folded through FoldChar; the result counts from 0 for "jan", and -1
  // means none matched.
  if (length != 3) return -1;
  const wchar_t lower[3] = {FoldChar(text[0]), FoldChar(text[1]), FoldChar(text[2])};
  for (int m = 0; m < 12; ++m)
    if (wmemcmp(lower, months[m], 3) == 0) return m;
  return -1;
}

}  // namespace

int EnglishMonth(const wxString& abbreviation) {
  return EnglishMonth(abbreviation.wc_str(), abbreviation.length());
}

// Every story of a listing has a date: read in place, without splitting
// the text into strings.
bool ParseDayMonYear(const wxString& text, wxDateTime& date) {
  const std::wstring_view in(text.wc_str(), text.length());
  std::wstring_view parts[3];
  size_t count = 0;
  // Parts are split on spaces only; a fourth part fails at once.
  for (size_t at = in.find_first_not_of(L' '); at != std::wstring_view::npos; at = in.find_first_not_of(L' ', at)) {
    const size_t end = std::min(in.find(L' ', at), in.size());
    if (count == 3) return false;
    parts[count++] = in.substr(at, end - at);
    at = end;
  }
  // A valid text is a day, a three-letter English month and a year of exactly four digits.
  if (count != 3 || parts[2].size() != 4) return false;
  // Any day past 31 fails below, however long its digits run.
  constexpr unsigned long kPastAnyDay = 100;
  unsigned long day = 0, year = 0;
  for (const wchar_t c : parts[0]) {
    if (c < L'0' || c > L'9') return false;
    // Clamping keeps a long run of digits from overflowing; any clamped day fails the range check.
    day = std::min(day * 10 + static_cast<unsigned long>(c - L'0'), kPastAnyDay);
  }
  for (const wchar_t c : parts[2]) {
    if (c < L'0' || c > L'9') return false;
    year = year * 10 + static_cast<unsigned long>(c - L'0');
  }
  const int month = EnglishMonth(parts[1].data(), parts[1].size());
  if (month < 0) return false;
  const auto wxmonth = static_cast<wxDateTime::Month>(month);
  // The day is checked against that month in that year, so a day 31 in a 30-day month fails.
  if (day < 1 || day > wxDateTime::GetNumberOfDays(wxmonth, static_cast<int>(year))) return false;
  date = vxLocalDate(static_cast<unsigned>(day), wxmonth, static_cast<int>(year));
  return date.IsValid();
}
