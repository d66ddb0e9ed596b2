/*
 * Checks the free helper functions. These cover text trimming, comparing and splitting, folding of
 * Latin letters, and the parsing and formatting of numbers, counts, dates and percentages. They
 * also cover file-name and query encoding, cutting text to a UTF-8 byte budget, page counts,
 * charset detection and the file writers. The FileUtils tests run in a temporary folder and check
 * what is on disk after each call, including that a failed save leaves the old file as it was.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cwctype>
#include <locale.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <wx/dir.h>

#include "core/utils.h"
#include "support/tempdir.h"

TEST(TextUtils, TrimCompareSplit) {
  wxString t = "  a b \t";
  EXPECT_EQ(Dtrim(t), "a b");
  // The comparison ignores case and returns exactly -1, 0 or 1.
  EXPECT_EQ(vxCI_CompareString("Abc", "abd"), -1);
  EXPECT_EQ(vxCI_CompareString("ABC", "abc"), 0);
  EXPECT_EQ(vxCI_CompareString("b", "A"), 1);
  // An empty text contains neither alternative. An empty first alternative does not stop a match
  // on the second, and an empty second alternative never matches.
  EXPECT_FALSE(ContainsAlt("", "a", "b"));
  EXPECT_TRUE(ContainsAlt("xbx", "", "b"));
  EXPECT_FALSE(ContainsAlt("xyz", "a", ""));
  wxString l, r;
  // Index 6 is the ':' and both sides are trimmed; splitting 'abc' at 3, its end, is refused.
  EXPECT_TRUE(SplitString(" left : right ", 6, l, r));
  EXPECT_EQ(l, "left");
  EXPECT_EQ(r, "right");
  EXPECT_FALSE(SplitString("abc", 3, l, r));
}

// Latin letters fold by the program's own rules: the same under any
// locale, and as C.UTF-8 folds them.
TEST(TextUtils, LatinLettersFoldByFixedRules) {
  // Pairs mapping a letter to itself have no fold here: the multiplication sign, sharp s, dotless
  // i, kra, U+0149, long s and letters already lowercase. U+0130 folds to plain 'i' and U+0178 to
  // U+00FF outside its block.
  const struct {
    wchar_t upper, lower;
  } cases[] = {
      {L'\u00C9', L'\u00E9'}, {L'\u00DE', L'\u00FE'}, {L'\u00D7', L'\u00D7'}, {L'\u00DF', L'\u00DF'},
      {L'\u0100', L'\u0101'}, {L'\u0101', L'\u0101'}, {L'\u0130', L'i'},      {L'\u0131', L'\u0131'},
      {L'\u0138', L'\u0138'}, {L'\u0141', L'\u0142'}, {L'\u0142', L'\u0142'}, {L'\u0149', L'\u0149'},
      {L'\u014A', L'\u014B'}, {L'\u0178', L'\u00FF'}, {L'\u0179', L'\u017A'}, {L'\u017D', L'\u017E'},
      {L'\u017F', L'\u017F'},
  };
  // The current locale is saved and restored so the fold is checked under plain C and later tests
  // keep their locale.
  const std::string was = setlocale(LC_ALL, nullptr);
  setlocale(LC_ALL, "C");
  for (const auto& c : cases) EXPECT_EQ(int(FoldChar(c.upper)), int(c.lower)) << std::hex << int(c.upper);
  EXPECT_EQ(FoldCase(L"\u0141\u00D3D\u0179"), wxString(L"\u0142\u00F3d\u017A"));
  // Final sigma folds with sigma, as a FAT or exFAT stick matches names.
  EXPECT_EQ(FoldCase(L"\u03A1\u039F\u0394\u039F\u03A3"), FoldCase(L"\u03C1\u03BF\u03B4\u03BF\u03C2"));
  EXPECT_EQ(int(FoldChar(L'\u03C2')), int(L'\u03C3'));
  setlocale(LC_ALL, was.c_str());
  // Without a C.UTF-8 locale the check is skipped. Otherwise every code point from U+00C0 to
  // U+017F must fold as towlower_l does there.
  const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
  if (utf8 == locale_t(0)) return;
  for (wchar_t c = 0xC0; c <= 0x17F; ++c)
    EXPECT_EQ(int(FoldChar(c)), int(towlower_l(wint_t(c), utf8))) << std::hex << int(c);
  freelocale(utf8);
}

TEST(NumberUtils, ParsingTable) {
  struct Case {
    const char* text;
    bool ok;
    unsigned long value;
  };
  // Only plain decimal digits pass by default, and a refusal leaves the target at 7. Hex needs the
  // third argument, and commas need Str2ULongC.
  Case plain[] = {{"255", true, 255}, {"", false, 7}, {"-1", false, 7}, {" 1", false, 7},
                  {"ff", false, 7},   {"1,000", false, 7}};
  for (const Case& c : plain) {
    unsigned long v = 7;
    EXPECT_EQ(Str2ULong(c.text, v), c.ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  unsigned long h = 0;
  EXPECT_TRUE(Str2ULong("ff", h, true));
  EXPECT_EQ(h, 255u);
  unsigned long m = 0;
  EXPECT_TRUE(Str2ULongC("1,000,000", m));
  EXPECT_EQ(m, 1000000u);

  // Count2ULong takes commas and an uppercase K meaning thousands, dropping fractions: 0.0004K is
  // 0.4 and gives 0. A lowercase k is refused, and refusals set the target to 0. 99999999K is past
  // the 32-bit range and is clamped to 4294967295 while still reported as success.
  Case counts[] = {{"2,345", true, 2345}, {"1.2K", true, 1200},   {"0.0004K", true, 0},
                   {"32.3K", true, 32300}, {"2.01K", true, 2010}, {"1.5K", true, 1500},
                   {"12K", true, 12000},   {"12k", false, 0},     {"", false, 0},
                   {"x.5K", false, 0},     {"K", false, 0},       {"99999999K", true, 4294967295UL}};
  for (const Case& c : counts) {
    unsigned long v = 7;
    EXPECT_EQ(Count2ULong(c.text, v), c.ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  bool b = false;
  EXPECT_TRUE(BoolFromStr("true", b));
  EXPECT_TRUE(b);
  // Only the exact lowercase word is accepted.
  EXPECT_FALSE(BoolFromStr("TRUE", b));
}

// Site dates "day month year": English month abbreviations in any case,
// blanks (spaces only) between the three fields, a day valid in its month.
TEST(NumberUtils, DayMonthYearDates) {
  struct Case {
    const wchar_t* text;
    bool ok;
    int day = 0;
    wxDateTime::Month month = wxDateTime::Inv_Month;
    int year = 0;
  };
  // Leading zeros and extra spaces around fields are allowed. February 29 passes only in a leap
  // year, and the year needs exactly four digits. A tab, a sign, a letter O in the year, a full or
  // non-English month name, and trailing text are refused.
  const Case cases[] = {
      {L"03 Mar 2016", true, 3, wxDateTime::Mar, 2016},
      {L"  15  JUL 2018 ", true, 15, wxDateTime::Jul, 2018},
      {L"1 dec 1999", true, 1, wxDateTime::Dec, 1999},
      {L"0000029 Feb 2016", true, 29, wxDateTime::Feb, 2016},
      {L"29 Feb 2015", false},
      {L"30 Feb 2016", false},
      {L"0 Jan 2016", false},
      {L"99999999999999999999999 Jan 2016", false},
      {L"3 March 2016", false},
      {L"3 Mär 2016", false},
      {L"3 Mar 16", false},
      {L"3 Mar 20160", false},
      {L"3 Mar 2016 x", false},
      {L"3 Mar", false},
      {L"+3 Mar 2016", false},
      {L"3\tMar 2016", false},
      {L"3 Mar 2O16", false},
      {L"", false},
  };
  for (const Case& c : cases) {
    wxDateTime date;
    // The date is compared only when parsing succeeds.
    EXPECT_EQ(ParseDayMonYear(c.text, date), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(date, wxDateTime(static_cast<wxDateTime::wxDateTime_t>(c.day), c.month, c.year)) << c.text;
    }
  }
  // Months count from 0, so Sep is 8, and only three-letter abbreviations match.
  EXPECT_EQ(EnglishMonth(L"sEp"), 8);
  EXPECT_EQ(EnglishMonth(L"Sept"), -1);
}

TEST(NumberUtils, Formatting) {
  EXPECT_EQ(IInt2Str(-5), "-5");
  EXPECT_EQ(UInt2Str(4000000000u), "4000000000");
  EXPECT_EQ(SInt2Str(18446744073709551615UL), "18446744073709551615");
  EXPECT_EQ(UInt64_2Str(12345678901234ULL), "12345678901234");
  EXPECT_EQ(Bool2Str(false), "false");
  // Sizes are right-aligned in six places with one decimal and a padded unit, so 1023 stays in
  // bytes while 1024 becomes 1.0 KiB. In decimal units 999999 is 999.999 KB, printed as 1000.0 KB
  // rather than 1.0 MB.
  EXPECT_EQ(ByteToSize(512, true), " 512.0 bytes");
  EXPECT_EQ(ByteToSize(1023, true), "1023.0 bytes");
  EXPECT_EQ(ByteToSize(1024, true), "   1.0 KiB  ");
  EXPECT_EQ(ByteToSize(1536, true), "   1.5 KiB  ");
  EXPECT_EQ(ByteToSize(999999, false), "1000.0 KB   ");
  EXPECT_EQ(ByteToSize(3ULL << 30, true), "   3.0 GiB  ");
  EXPECT_EQ(ByteToSize(2500000, false), "   2.5 MB   ");
  // The second argument is the number of decimals.
  EXPECT_EQ(ToPercent(0.5, 2), "50.00%");
  EXPECT_EQ(ToPercent(0.123, 0), "12%");
}

// One form on screen and in files: hundredths rounded half up, a point
// whatever the locale.
TEST(NumberUtils, PercentOfCounts) {
  // 1/800 is 0.125%, rounded half up to 0.13%. 1/20000 is exactly 0.005%, giving 0.01%, while
  // 1/20001 falls below it and gives 0.00%. A zero total gives 0.00%, and the largest part over
  // the largest total still gives 100.00%.
  const struct {
    uint64_t part, total;
    const char* text;
  } cases[] = {{1, 800, "0.13%"},  {1, 3, "33.33%"}, {2, 3, "66.67%"},   {0, 0, "0.00%"},
               {7, 0, "0.00%"},    {0, 9, "0.00%"},  {5, 5, "100.00%"},  {1, 20000, "0.01%"},
               {1, 20001, "0.00%"}, {UINT64_MAX, UINT64_MAX, "100.00%"}};
  for (const auto& c : cases) EXPECT_EQ(PercentOf(c.part, c.total), c.text) << c.part << "/" << c.total;
}

TEST(NameUtils, FileNamesAndQueries) {
  // Spaces, the colon and the question mark are all replaced by underscores here.
  EXPECT_EQ(UBReplace("A Tale: Part 1?", UFNAME_DELIMS), "A_Tale_Part_1_");
  EXPECT_EQ(UBReplace("a::::b", ":"), "a__b");
  EXPECT_EQ(UBReplace("", ":"), "");
  // Spaces become '+'. '~' stays unless the second argument is true, in which case it becomes %7E.
  // Surrounding blanks are trimmed, and other characters are percent-encoded from UTF-8, so é is
  // %C3%A9 and a newline %0A.
  EXPECT_EQ(QueryEncode("a b~c", false), "a+b~c");
  EXPECT_EQ(QueryEncode("a b~c", true), "a+b%7Ec");
  EXPECT_EQ(QueryEncode(wxString::FromUTF8("  \xc3\xa9 "), false), "%C3%A9");
  EXPECT_EQ(QueryEncode("x\ny", false), "x%0Ay");
  EXPECT_EQ(QueryEncode("", false), "");
}

TEST(NameUtils, CutToUtf8Bytes) {
  // A cut never splits a character: 3 bytes keep one of two 2-byte é's, 5 one of two 3-byte
  // characters, 7 one of two 4-byte ones.
  const struct {
    const wchar_t* text;
    size_t maxbytes;
    const wchar_t* cut;
  } cases[] = {
      {L"abc", 2, L"ab"},
      {L"abc", 3, L"abc"},
      {L"\u00e9\u00e9", 3, L"\u00e9"},        // two bytes each: never half a character
      {L"\u6f22\u5b57", 5, L"\u6f22"},        // three bytes each
      {L"\U0001F600\U0001F600", 7, L"\U0001F600"},  // four bytes each
      {L"a\U0001F600", 4, L"a"},
      {L"", 0, L""},
      {L"x", 0, L""},
  };
  for (const auto& c : cases) {
    const wxString cut = vxCutToUtf8Bytes(c.text, c.maxbytes);
    EXPECT_EQ(cut, wxString(c.cut)) << c.maxbytes;
    // The result's UTF-8 length is also checked against the budget.
    EXPECT_LE(cut.utf8_str().length(), c.maxbytes);
  }
}

// Page counts go to progress gauges, whose range is an int.
TEST(NumberUtils, PageCounts) {
  // Pages are count / perpage rounded up: 21 per 10 gives 3. A result above int_max is refused, so
  // int_max * 10 + 1, needing int_max + 1 pages, fails. A perpage of 0 is refused too, and every
  // refusal leaves pages at 7.
  const unsigned long int_max = 2147483647ul;
  const struct {
    unsigned long count, perpage;
    bool ok;
    unsigned long pages;
  } cases[] = {
      {0, 10, true, 0},
      {1, 10, true, 1},
      {20, 10, true, 2},
      {21, 10, true, 3},
      {int_max * 10, 10, true, int_max},
      {int_max * 10 + 1, 10, false, 7},
      {21474836480ul, 10, false, 7},
      {99999999999999ul, 100, false, 7},
      {int_max, 1, true, int_max},
      {int_max + 1, 1, false, 7},
      {5, 0, false, 7},
  };
  for (const auto& c : cases) {
    unsigned long pages = 7;
    EXPECT_EQ(vxPageCount(c.count, c.perpage, pages), c.ok) << c.count << "/" << c.perpage;
    EXPECT_EQ(pages, c.pages) << c.count << "/" << c.perpage;
  }
}

TEST(CharsetUtils, CharStringsAndDeclaredCharset) {
  // true gives UTF-8. false gives one byte per character, where é is 0xE9 and the check mark,
  // which that form cannot hold, becomes '?'.
  std::unique_ptr<char[]> u(wxStringToCharString(wxString::FromUTF8("\xc3\xa9"), true));
  EXPECT_STREQ(u.get(), "\xc3\xa9");
  std::unique_ptr<char[]> l(wxStringToCharString(wxString::FromUTF8("\xc3\xa9\xe2\x9c\x93"), false));
  EXPECT_STREQ(l.get(), "\xe9?");
  // The charset comes back lowercased. 'charset=' inside another tag's attribute value is passed
  // over, and one with no value gives an empty result.
  struct Case {
    std::string page;
    const char* charset;
  } cases[] = {
      {"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">", "iso-8859-1"},
      {"<head><title>x</title><meta charset=\"utf-8\"></head>", "utf-8"},
      {"<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" /></head>", "utf-8"},
      {"no tags at all", ""},
      {"<p>short</p><div class=\"charset=\">", ""},
      {"<div data-x=\"charset=\"></div><meta charset=\"koi8-r\">", "koi8-r"},
      {"<meta name=\"x\" charset=", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExtractCharset(c.page.data(), c.page.size()), c.charset) << c.page;
}

class FileUtils : public vxtest::TempDirTest {};

TEST_F(FileUtils, ToFileAndFromFile) {
  // The text is written as UTF-8 with a final newline added, and FromFile returns it without that
  // newline.
  EXPECT_TRUE(ToFile(wxString::FromUTF8("h\xc3\xa9llo\nworld"), "out.txt"));
  EXPECT_EQ(vxtest::ReadFileBytes("out.txt"), "h\xc3\xa9llo\nworld\n");
  wxString back;
  EXPECT_TRUE(FromFile(back, "out.txt"));
  EXPECT_EQ(back, wxString::FromUTF8("h\xc3\xa9llo\nworld"));
  wxString keep = "keep";
  // On failure FromFile leaves its target as it was.
  EXPECT_FALSE(FromFile(keep, "missing.txt"));
  EXPECT_EQ(keep, "keep");
  // A folder that does not exist cannot take the file: reported, no crash.
  EXPECT_FALSE(ToFile("x", "nofolder/out.txt"));
  // A path naming a folder is refused as well.
  EXPECT_FALSE(ToFile("x", "."));
}

TEST_F(FileUtils, OpenForReadingNeedsLines) {
  // Reading gives nullptr both for a missing file and for an empty one.
  EXPECT_EQ(GetOpenFile("missing.dat", false), nullptr);
  vxtest::WriteFileBytes("empty.dat", "");
  EXPECT_EQ(GetOpenFile("empty.dat", false), nullptr);
  vxtest::WriteFileBytes("two.dat", "a\r\nb\r\n");
  std::unique_ptr<wxTextFile> f(GetOpenFile("two.dat", false));
  ASSERT_TRUE(f);
  // CRLF line ends are stripped from the lines.
  EXPECT_EQ(f->GetLineCount(), 2u);
  EXPECT_EQ(f->GetLine(1), "b");
}

TEST_F(FileUtils, SavesReplaceTheOldFileOnlyWhenTheWriteWorks) {
  vxtest::WriteFileBytes("data.dat", "old contents\nsecond\n");
  // Mode 0640 is set so the test can check that the rewrite keeps it.
  chmod("data.dat", 0640);
  // Opened for writing, the file starts with no lines.
  std::unique_ptr<wxTextFile> f(GetOpenFile("data.dat", true));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->GetLineCount(), 0u);
  f->AddLine("new");
  // Nothing on disk changes before Write.
  EXPECT_EQ(vxtest::ReadFileBytes("data.dat"), "old contents\nsecond\n");
  EXPECT_TRUE(f->Write());
  f->Close();
  EXPECT_EQ(vxtest::ReadFileBytes("data.dat"), "new\n");
  struct stat st;
  ASSERT_EQ(stat("data.dat", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // No temporary file is left behind.
  wxArrayString left;
  // Only data.dat remains in the folder.
  EXPECT_EQ(wxDir::GetAllFiles(".", &left), 1u);

  // The folder vanishes before the save: the write fails and says why.
  ASSERT_EQ(mkdir("sub", 0755), 0);
  std::unique_ptr<wxTextFile> g(GetOpenFile("sub/x.dat", true));
  ASSERT_TRUE(g);
  g->AddLine("x");
  ASSERT_EQ(rmdir("sub"), 0);
  EXPECT_FALSE(g->Write());
  // The writer returned here is a vxSafeTextFile, whose WriteError holds the reason.
  EXPECT_FALSE(static_cast<vxSafeTextFile*>(g.get())->WriteError().empty());

  // A folder missing at open time gives nullptr.
  EXPECT_EQ(GetOpenFile("nofolder/x.dat", true), nullptr);
}

TEST_F(FileUtils, DamagedFileIsKeptAsBak) {
  vxtest::WriteFileBytes("gfilt.dat", "###broken\n\x01\x02");
  vxtest::WriteFileBytes("gfilt.dat.bak", "older bak");
  // The .bak gets the damaged file's bytes, replacing the older copy, and its name is returned.
  EXPECT_EQ(vxKeepDamagedFile("gfilt.dat"), "gfilt.dat.bak");
  EXPECT_EQ(vxtest::ReadFileBytes("gfilt.dat.bak"), "###broken\n\x01\x02");
  // A missing file gives an empty name.
  EXPECT_EQ(vxKeepDamagedFile("missing.dat"), "");
}

TEST_F(FileUtils, SaveTextFileFillsWritesOrKeepsTheOldFile) {
  auto fill = [](wxTextFile* file) {
    file->AddLine("one");
    file->AddLine("two");
    return true;
  };
  wxString why = "unchanged";
  // On success the reason string is not touched.
  EXPECT_TRUE(vxSaveTextFile("s.dat", fill, &why));
  EXPECT_EQ(vxtest::ReadFileBytes("s.dat"), "one\ntwo\n");
  EXPECT_EQ(why, "unchanged");

  // A fill that fails writes nothing and has no reason to give.
  auto failing = [](wxTextFile* file) {
    file->AddLine("half");
    return false;
  };
  EXPECT_FALSE(vxSaveTextFile("s.dat", failing, &why));
  // After a failing fill the reason is cleared and s.dat keeps its old lines.
  EXPECT_EQ(why, "");
  EXPECT_EQ(vxtest::ReadFileBytes("s.dat"), "one\ntwo\n");

  // A missing folder gives this fixed reason.
  EXPECT_FALSE(vxSaveTextFile("nofolder/s.dat", fill, &why));
  EXPECT_EQ(why, "The folder does not take the file.");
  // The reason pointer is optional.
  EXPECT_FALSE(vxSaveTextFile("nofolder/s.dat", fill));
}

TEST_F(FileUtils, WriteFileSafelyReportsWhy) {
  wxString why;
  // Bytes are written as given, NUL included; on failure the reason names the path.
  EXPECT_TRUE(vxWriteFileSafely("w.bin", std::string("a\0b", 3), &why));
  EXPECT_EQ(vxtest::ReadFileBytes("w.bin"), std::string("a\0b", 3));
  EXPECT_FALSE(vxWriteFileSafely("none/w.bin", "x", &why));
  EXPECT_TRUE(why.Contains("none/w.bin"));
}
