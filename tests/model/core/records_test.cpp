#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/baseobj.h"
#include "core/recordio.h"
#include "core/utf8text.h"
#include "core/utils.h"
#include "support/tempdir.h"

namespace {

class RecordIO : public vxtest::TempDirTest {};

// Writes each row as one field line through a saved file and reads it back.
std::vector<wxString> RoundTrip(const std::vector<wxString>& fields, wxString* written = nullptr) {
  std::unique_ptr<wxTextFile> file(GetOpenFile("rt.dat", true));
  EXPECT_TRUE(file);
  vxOutString line;
  for (const wxString& f : fields) line << f;
  if (written) *written = line;
  file->AddLine(line);
  EXPECT_TRUE(file->Write());
  file->Close();
  vxFileReader reader("rt.dat");
  EXPECT_TRUE(reader.OpenFile());
  EXPECT_TRUE(reader.ReadParseLine(fields.size(), "test")) << reader.errortext;
  std::vector<wxString> out;
  for (size_t i = 0; i < reader.lineparse.Num(); ++i) out.push_back(reader.lineparse.UnEscStr(i));
  return out;
}

}  // namespace

TEST_F(RecordIO, WorkedExampleIsWrittenAsSpecifiedAndReadsBack) {
  wxString written;
  std::vector<wxString> fields = {"Fan; fics #1", "line one\nline two {x}"};
  EXPECT_EQ(RoundTrip(fields, &written), fields);
  EXPECT_EQ(written, "Fan\\; fics \\#1;line one^line two \\{x\\}");
}

TEST_F(RecordIO, EveryTextReadsBackExactly) {
  struct Case {
    wxString text;
    wxString expected;  // what reads back
  } cases[] = {
      {"plain", "plain"},
      {"all ; # { } delimiters", "all ; # { } delimiters"},
      {"caret ^ and ^^", "caret ^ and ^^"},
      {"a\nb", "a\nb"},
      {"crlf\r\nbreak", "crlf\nbreak"},
      {"lone\rcr", "lone\ncr"},
      {"back\\slash", "back\\slash"},
      {"ends in backslash\\", "ends in backslash\\"},
      {"two at end\\\\", "two at end\\\\"},
      {"backslash before ;\\;", "backslash before ;\\;"},
      {"backslash before break\\\nx", "backslash before break\\\nx"},
      {"backslash before caret\\^", "backslash before caret\\^"},
      {"\\#\\{\\}", "\\#\\{\\}"},
      {"  padded  ", "padded"},
      {"", ""},
      {wxString::FromUTF8("\xc3\xbcn\xc3\xaf \xe2\x9c\x93"), wxString::FromUTF8("\xc3\xbcn\xc3\xaf \xe2\x9c\x93")},
  };
  for (const Case& c : cases) {
    // The text stands between other fields so that its ends meet separators.
    std::vector<wxString> got = RoundTrip({c.text, "next", c.text});
    ASSERT_EQ(got.size(), 3u) << c.text;
    EXPECT_EQ(got[0], c.expected) << c.text;
    EXPECT_EQ(got[1], "next") << c.text;
    EXPECT_EQ(got[2], c.expected) << c.text;
  }
}

TEST(RecordLine, SplittingCountsEmptyFields) {
  struct Case {
    const char* line;
    std::vector<wxString> fields;
  } cases[] = {
      {"a;", {"a", ""}},
      {";", {"", ""}},
      {";b", {"", "b"}},
      {"", {}},
      {"   ", {}},
      {"  x ;  y ", {"x", "y"}},
      {"a\\;b;c", {"a;b", "c"}},
      {"a\\\\;b", {"a\\\\", "b"}},
      {"a\\\\\\;b", {"a\\\\;b"}},
  };
  for (const Case& c : cases) {
    vxLineParse lp(c.line);
    ASSERT_EQ(lp.Num(), c.fields.size()) << c.line;
    for (size_t i = 0; i < lp.Num(); ++i) EXPECT_EQ(lp.Get(i), c.fields[i]) << c.line;
  }
}

TEST(RecordLine, OutStringCountsEmptyFirstField) {
  vxOutString a;
  a << wxString() << wxString("b");
  EXPECT_EQ(a, ";b");
  vxOutString b;
  b << wxString("a") << wxString();
  EXPECT_EQ(b, "a;");
  b.Clear();
  b << 5 << -3 << 4000000000UL << true << false << "t";
  EXPECT_EQ(b, "5;-3;4000000000;true;false;t");
}

TEST(RecordLine, DatesUseTwoDigitYearsAndUnsetIsEmpty) {
  vxOutString out;
  out << wxDateTime(7, wxDateTime::Mar, 2024) << wxInvalidDateTime << wxDateTime(1, wxDateTime::Jan, 1995);
  EXPECT_EQ(out, "03-07-24;;01-01-95");
  vxLineParse lp(out + ";12-31-30x;13-01-20;02-30-20;1-2-03;ab");
  wxDateTime d;
  ASSERT_TRUE(lp.DateVal(0, d));
  EXPECT_EQ(d, wxDateTime(7, wxDateTime::Mar, 2024));
  d = wxDateTime::Now();
  ASSERT_TRUE(lp.DateVal(1, d));
  EXPECT_FALSE(d.IsValid());
  ASSERT_TRUE(lp.DateVal(2, d));
  EXPECT_EQ(d.GetYear(), 1995);
  ASSERT_TRUE(lp.DateVal(3, d));
  EXPECT_EQ(d, wxDateTime(31, wxDateTime::Dec, 2030));
  wxDateTime keep(1, wxDateTime::Feb, 2001);
  d = keep;
  EXPECT_FALSE(lp.DateVal(4, d));
  EXPECT_FALSE(lp.DateVal(5, d));
  EXPECT_FALSE(lp.DateVal(7, d));
  EXPECT_EQ(d, keep);
  ASSERT_TRUE(lp.DateVal(6, d));
  EXPECT_EQ(d, wxDateTime(2, wxDateTime::Jan, 2003));
}

// Two-digit years fall in the hundred years ending 20 years from now.
TEST(RecordLine, TwoDigitYearsReadIntoAWindowEndingTwentyYearsAhead) {
  const int last = wxDateTime::GetCurrentYear() + 20;
  const struct {
    int year;
  } cases[] = {{2031}, {last}, {last - 99}, {1995}, {2000}, {wxDateTime::GetCurrentYear()}};
  for (const auto& c : cases) {
    vxOutString out;
    out << wxDateTime(15, wxDateTime::Jun, c.year);
    wxDateTime d;
    ASSERT_TRUE(vxLineParse(out).DateVal(0, d)) << c.year;
    EXPECT_EQ(d.GetYear(), c.year) << out;
  }
  wxDateTime d;
  ASSERT_TRUE(vxLineParse(wxString::Format("01-01-%02d", (last + 1) % 100)).DateVal(0, d));
  EXPECT_EQ(d.GetYear(), last + 1 - 100);
}

TEST(RecordLine, TypedReadsAcceptOnlyTheirForms) {
  vxLineParse lp(wxString::FromUTF8("true;True;42;-7;+7;x1;18446744073709551615;4294967296;\xc3\xa9;\\;;;"));
  bool b = false;
  EXPECT_TRUE(lp.BoolVal(0, b));
  EXPECT_TRUE(b);
  EXPECT_FALSE(lp.BoolVal(1, b));
  unsigned long ul = 9;
  EXPECT_TRUE(lp.SIntVal(2, ul));
  EXPECT_EQ(ul, 42u);
  EXPECT_FALSE(lp.SIntVal(3, ul));
  EXPECT_EQ(ul, 42u);
  int i = 0;
  EXPECT_TRUE(lp.IIntVal(3, i));
  EXPECT_EQ(i, -7);
  EXPECT_TRUE(lp.IIntVal(4, i));
  EXPECT_EQ(i, 7);
  EXPECT_FALSE(lp.IIntVal(5, i));
  uint64_t big = 0;
  EXPECT_TRUE(lp.UInt64Val(6, big));
  EXPECT_EQ(big, 18446744073709551615ULL);
  unsigned int ui = 3;
  EXPECT_FALSE(lp.UIntVal(7, ui));
  EXPECT_EQ(ui, 3u);
  wchar_t c = 0;
  EXPECT_TRUE(lp.CharVal(8, c, ""));
  EXPECT_EQ(c, L'é');
  EXPECT_FALSE(lp.CharVal(8, c, "abc"));
  EXPECT_TRUE(lp.CharVal(9, c, ";,"));
  EXPECT_EQ(c, L';');
  EXPECT_FALSE(lp.CharVal(10, c, ""));
  wxString msg;
  EXPECT_TRUE(lp.SBoundVal(2, 43, ul, msg));
  EXPECT_FALSE(lp.SBoundVal(2, 42, ul, msg));
  EXPECT_EQ(msg, "is too high!");
  EXPECT_FALSE(lp.SBoundVal(0, 42, ul, msg));
  EXPECT_EQ(msg, "is not a number!");
}

TEST(RecordLine, TaggedFieldsAndRanges) {
  vxLineParse lp("size;12;done;true;name;a\\#b;last");
  wxString t;
  EXPECT_TRUE(lp.ReturnByTag("name", t));
  EXPECT_EQ(t, "a\\#b");
  EXPECT_FALSE(lp.ReturnByTag("last", t));
  EXPECT_FALSE(lp.ReturnByTag("Name", t));
  unsigned long n = 0;
  EXPECT_TRUE(lp.ReturnByTagS("size", n));
  EXPECT_EQ(n, 12u);
  bool b = false;
  EXPECT_TRUE(lp.ReturnByTagB("done", b));
  EXPECT_TRUE(b);
  EXPECT_FALSE(lp.ReturnByTagB("size", b));
  std::unique_ptr<wxArrayString> mid(lp.GetMultiple(1, 2));
  ASSERT_TRUE(mid);
  EXPECT_EQ(mid->GetCount(), 2u);
  EXPECT_EQ((*mid)[1], "done");
  std::unique_ptr<wxArrayString> rest(lp.GetRest(5));
  ASSERT_TRUE(rest);
  EXPECT_EQ(rest->GetCount(), 2u);
  EXPECT_EQ((*rest)[0], "a\\#b");
  EXPECT_EQ(lp.UnEscStr(5), "a#b");
}

TEST(EscapeHelpers, EscapeAndUnescape) {
  EXPECT_EQ(EscapeString("a\\b;c", ";"), "a\\\\b\\;c");
  EXPECT_EQ(EscapeString("", ";"), "");
  wxString t = "a\\\\b\\;c";
  EXPECT_EQ(UnEscape(t, ";"), 2);
  EXPECT_EQ(t, "a\\b;c");
  wxString u = "x\\;y";
  EXPECT_EQ(UnEscape(u, ""), 0);
  EXPECT_EQ(u, "x\\;y");
  wxString v = "a^b\\^c";
  EXPECT_EQ(UnEscapeNL(v, IO_DELIMS), 2);
  EXPECT_EQ(v, "a\nb^c");
  wxString expr = "a \\& b\\;";
  UnEscapeNL(expr, EXPR_DELIMS);
  EXPECT_EQ(expr, "a & b;");
  EXPECT_EQ(FindNonEscaped("a\\|b|c", "|&", 0), 4);
  EXPECT_EQ(FindNonEscaped("a\\\\|b", "|", 0), 3);
  EXPECT_EQ(FindNonEscaped("|x", "|", 0), 0);
  EXPECT_EQ(FindNonEscaped("ab", "|", 0), -1);
}

TEST(EscapeHelpers, PlainLists) {
  std::unique_ptr<wxArrayString> a(ListToStrArr(" a , b\\,c ,, ", ",", true));
  ASSERT_TRUE(a);
  ASSERT_EQ(a->GetCount(), 4u);
  EXPECT_EQ((*a)[0], "a");
  EXPECT_EQ((*a)[1], "b,c");
  EXPECT_EQ((*a)[2], "");
  EXPECT_EQ((*a)[3], "");
  EXPECT_EQ(ListToStrArr("   ", ",", true), nullptr);
  std::unique_ptr<wxArrayString> slash(ListToStrArr("a/b\\/c/", "/", false));
  ASSERT_TRUE(slash);
  ASSERT_EQ(slash->GetCount(), 3u);
  EXPECT_EQ((*slash)[1], "b/c");
  wxArrayString items;
  items.Add("x;y");
  items.Add("z\\w");
  EXPECT_EQ(StrArrToList(&items, ";"), "x\\;y;z\\w");
  std::unique_ptr<wxArrayString> back(ListToStrArr(StrArrToList(&items, ";"), ";", true));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, items);
  EXPECT_EQ(StrArrToList(nullptr, ";"), "");
}

TEST(EscapeHelpers, EscapedLists) {
  wxArrayString items;
  items.Add("x;y");
  items.Add("z");
  EXPECT_EQ(StrArrToEscList(&items, IO_DELIMS), "x\\\\;y;z;");
  std::unique_ptr<wxArrayString> back(EscListToStrArr("x\\\\;y;z;", IO_DELIMS));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, items);
  std::unique_ptr<wxArrayString> gaps(EscListToStrArr("a;;b;", IO_DELIMS));
  ASSERT_TRUE(gaps);
  ASSERT_EQ(gaps->GetCount(), 3u);
  EXPECT_EQ((*gaps)[1], "");
  std::unique_ptr<wxArrayString> one(EscListToStrArr("a;;", IO_DELIMS));
  ASSERT_TRUE(one);
  EXPECT_EQ(one->GetCount(), 1u);
  EXPECT_EQ(EscListToStrArr(" ", IO_DELIMS), nullptr);
  wxArrayString odd;
  odd.Add("p#{q}");
  odd.Add("back\\slash");
  std::unique_ptr<wxArrayString> odd2(EscListToStrArr(StrArrToEscList(&odd, IO_DELIMS), IO_DELIMS));
  ASSERT_TRUE(odd2);
  EXPECT_EQ(*odd2, odd);
}

// A '^' in an item (a URL pattern's anchor) reads back as '^', not a line
// feed; lists written before still read as before.
TEST(EscapeHelpers, EscapedListsKeepCaretsAndReadOldLists) {
  wxArrayString items;
  items.Add("^https://x\\.org/s/");
  items.Add("a^b;c");
  items.Add("two\nlines");
  std::unique_ptr<wxArrayString> back(EscListToStrArr(StrArrToEscList(&items, IO_DELIMS), IO_DELIMS));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, items);
  std::unique_ptr<wxArrayString> old(EscListToStrArr("p\\#q;r^s;", IO_DELIMS));
  ASSERT_TRUE(old);
  ASSERT_EQ(old->GetCount(), 2u);
  EXPECT_EQ((*old)[0], "p#q");
  EXPECT_EQ((*old)[1], "r\ns");
}

TEST_F(RecordIO, FileArrayHelpers) {
  vxtest::WriteFileBytes("lines.txt", "one\ntwo\nthree\n");
  std::unique_ptr<wxTextFile> file(GetOpenFile("lines.txt", false));
  ASSERT_TRUE(file);
  wxArrayString got;
  file->GoToLine(1);
  EXPECT_TRUE(AppendFile2AS(&got, file.get()));
  ASSERT_EQ(got.GetCount(), 2u);
  EXPECT_EQ(got[0], "two");
  file->GoToLine(3);
  EXPECT_FALSE(AppendFile2AS(&got, file.get()));
  std::unique_ptr<wxTextFile> out(GetOpenFile("copy.txt", true));
  ASSERT_TRUE(out);
  EXPECT_TRUE(AppendAS2File(&got, out.get()));
  EXPECT_TRUE(out->Write());
  EXPECT_EQ(vxtest::ReadFileBytes("copy.txt"), "two\nthree\n");
}

// ---- reader ----

TEST_F(RecordIO, ReaderReadsCrLfAndUtf16Files) {
  vxtest::WriteFileBytes("crlf.dat", "a\\;b;c\r\n###\r\n");
  vxFileReader r1("crlf.dat");
  ASSERT_TRUE(r1.OpenFile());
  ASSERT_TRUE(r1.ReadParseLine(2, "ctx"));
  EXPECT_EQ(r1.lineparse.UnEscStr(0), "a;b");
  EXPECT_EQ(r1.lineparse.UnEscStr(1), "c");
  EXPECT_TRUE(r1.ReadLast("ctx"));

  // UTF-16 LE with a byte-order mark: "é;x\n###\n"
  std::string utf16 = "\xFF\xFE";
  for (wchar_t ch : std::wstring(L"\u00e9;x\n###\n")) {
    utf16 += char(ch & 0xFF);
    utf16 += char((ch >> 8) & 0xFF);
  }
  vxtest::WriteFileBytes("u16.dat", utf16);
  vxFileReader r2("u16.dat");
  ASSERT_TRUE(r2.OpenFile());
  ASSERT_TRUE(r2.ReadParseLine(2, "ctx")) << r2.errortext;
  EXPECT_EQ(r2.lineparse.UnEscStr(0), wxString(L"\u00e9"));
  EXPECT_TRUE(r2.ReadLast("ctx"));
}

// The reader and the text file see the same lines, however they end: LF,
// CR LF, a lone CR, none after the last, blank ones, a mark before them,
// text beyond ASCII on either side of the line ends.
TEST_F(RecordIO, LinesEndAtEveryLineEndAndTheLastNeedsNone) {
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::wstring> lines;
    std::vector<wxTextFileType> endings;
  } cases[] = {
      {"lf", "a\nb\n", {L"a", L"b"}, {wxTextFileType_Unix, wxTextFileType_Unix}},
      {"crlf, last without end", "a\r\nb", {L"a", L"b"}, {wxTextFileType_Dos, wxTextFileType_None}},
      {"lone cr, blank lines", "a\r\r\n\nb\r", {L"a", L"", L"", L"b"},
       {wxTextFileType_Mac, wxTextFileType_Dos, wxTextFileType_Unix, wxTextFileType_Mac}},
      {"mark, utf-8", "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9\r\n\xE2\x82\xAC", {L"\u00e9t\u00e9", L"\u20ac"},
       {wxTextFileType_Dos, wxTextFileType_None}},
      {"latin-1 throughout", "\xE9\r\nx\xFF\n", {L"\u00e9", L"x\u00ff"}, {wxTextFileType_Dos, wxTextFileType_Unix}},
      {"only a line end", "\n", {L""}, {wxTextFileType_Unix}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(vxtest::WriteFileBytes("lines.dat", c.bytes));
    vxFileReader reader("lines.dat");
    ASSERT_TRUE(reader.OpenFile());
    std::unique_ptr<wxTextFile> file(GetOpenFile("lines.dat", false));
    ASSERT_TRUE(file);
    ASSERT_EQ(file->GetLineCount(), c.lines.size());
    for (size_t n = 0; n < c.lines.size(); ++n) {
      wxString line;
      ASSERT_TRUE(reader.ReadLine(line, "ctx"));
      EXPECT_EQ(line, wxString(c.lines[n])) << n;
      EXPECT_EQ(file->GetLine(n), wxString(c.lines[n])) << n;
      EXPECT_EQ(file->GetLineType(n), c.endings[n]) << n;
    }
    EXPECT_FALSE(reader.BeforeEnd(1));
  }
}

// Whatever loads can be saved: code points UTF-8 cannot hold read as
// U+FFFD. A file whose byte-order mark its text does not fit is no missing
// file but an undecodable one.
TEST_F(RecordIO, UnencodableTextReadsAsReplacementAndUndecodableFilesAreTold) {
  const struct {
    const char* name;
    std::string bytes;
    const wchar_t* line;
  } readable[] = {
      {"utf-8 surrogate", "a\xED\xA0\x80" "b\n", L"a\uFFFDb"},
      {"utf-8 past U+10FFFF", "\xEF\xBB\xBF" "a\xF4\x90\x80\x80" "b\n", L"a\uFFFDb"},
      {"utf-32 past U+10FFFF", std::string("\xFF\xFE\0\0" "a\0\0\0" "\0\0\x20\0" "\n\0\0\0", 16), L"a\uFFFD"},
      {"latin-1", "caf\xE9\n", L"caf\u00e9"},
  };
  for (const auto& c : readable) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(vxtest::WriteFileBytes("in.dat", c.bytes));
    vxFileReader reader("in.dat");
    ASSERT_TRUE(reader.OpenFile());
    wxString line;
    ASSERT_TRUE(reader.ReadLine(line, "ctx"));
    EXPECT_EQ(line, wxString(c.line));
    EXPECT_TRUE(vxSaveTextFile("out.dat", [&](wxTextFile* file) {
      file->AddLine(line);
      return true;
    }));
  }
  const std::string undecodable[] = {std::string("\xEF\xBB\xBF\xFF", 4),
                                     std::string("\xFF\xFE" "a\0\x00\xD8" "b\0\n\0", 10)};
  for (const std::string& bytes : undecodable) {
    ASSERT_TRUE(vxtest::WriteFileBytes("bad.dat", bytes));
    vxFileReader reader("bad.dat");
    EXPECT_FALSE(reader.OpenFile());
    EXPECT_TRUE(reader.Damaged());
    EXPECT_NE(reader.errortext.Find("cannot be decoded"), wxNOT_FOUND) << reader.errortext;
  }
  vxFileReader missing("nothere.dat");
  EXPECT_FALSE(missing.OpenFile());
  EXPECT_FALSE(missing.Damaged());
  ASSERT_TRUE(vxtest::WriteFileBytes("bom_only.dat", "\xEF\xBB\xBF"));
  vxFileReader bom_only("bom_only.dat");
  EXPECT_FALSE(bom_only.OpenFile());
  EXPECT_FALSE(bom_only.Damaged());
}

// A message quoting a huge bad line quotes only its start.
TEST_F(RecordIO, ErrorsQuoteAtMostAFewHundredCharactersOfALine) {
  ASSERT_TRUE(vxtest::WriteFileBytes("long.dat", std::string(200000, 'x') + "\n"));
  vxFileReader reader("long.dat");
  ASSERT_TRUE(reader.OpenFile());
  EXPECT_FALSE(reader.ReadLast("ctx"));
  EXPECT_TRUE(reader.errortext.StartsWith("Line is not ###! is xxx")) << reader.errortext.Left(80);
  EXPECT_TRUE(reader.errortext.EndsWith("... IN ctx, LINE: 0, FILE: long.dat")) << reader.errortext.Right(80);
  EXPECT_LE(reader.errortext.length(), 400u);
}

TEST_F(RecordIO, ReaderErrorTexts) {
  vxFileReader missing("nothere.dat");
  EXPECT_FALSE(missing.OpenFile());
  EXPECT_EQ(missing.errortext, "Could not open file! FILE: nothere.dat");
  vxtest::WriteFileBytes("empty.dat", "");
  vxFileReader empty("empty.dat");
  EXPECT_FALSE(empty.OpenFile());
  EXPECT_EQ(empty.errortext, "The file is empty! FILE: empty.dat");

  vxtest::WriteFileBytes("f.dat", "12,345\nx\n###T;1\na;b;c\nrest\n");
  vxFileReader r("f.dat");
  ASSERT_TRUE(r.OpenFile());
  wxString line;
  EXPECT_FALSE(r.Backup("Start"));
  EXPECT_EQ(r.errortext, "Cannot backup anymore! IN Start, LINE: -1, FILE: f.dat");
  unsigned long n = 0;
  ASSERT_TRUE(r.ReadULong(n, "Reading count"));
  EXPECT_EQ(n, 12345u);
  EXPECT_FALSE(r.ReadULong(n, ""));
  EXPECT_EQ(r.errortext, "Line is not a valid unsigned integer! IN Reading count, LINE: 1, FILE: f.dat");
  EXPECT_FALSE(r.ReadParseSLine(3, "Header"));
  EXPECT_EQ(r.errortext, "The line does not have 3 fields! IN Header, LINE: 2, FILE: f.dat");
  EXPECT_FALSE(r.ReadParseLine(1, 2, "Range"));
  EXPECT_EQ(r.errortext, "The line has more than 2 fields! IN Range, LINE: 3, FILE: f.dat");
  ASSERT_TRUE(r.Backup(""));
  EXPECT_FALSE(r.ReadParseLine(4, 5, ""));
  EXPECT_EQ(r.errortext, "The line has less than 4 fields! IN Range, LINE: 3, FILE: f.dat");
  EXPECT_FALSE(r.ReadParseSLine(1, "S"));
  EXPECT_EQ(r.errortext, "Line does not start with ###! rest IN S, LINE: 4, FILE: f.dat");
  // One further read past the last line yields an empty line, then the end.
  EXPECT_FALSE(r.ReadLast("Last"));
  EXPECT_EQ(r.errortext, "Line is not ###! is  IN Last, LINE: 5, FILE: f.dat");
  EXPECT_FALSE(r.ReadLine(line, ""));
  EXPECT_EQ(r.errortext, "Unexpected end of file! IN Last, LINE: 5, FILE: f.dat");
  EXPECT_FALSE(r.SkipLine("Skip"));
  EXPECT_EQ(r.errortext, "Cannot skip to a line after the last! IN Skip, LINE: 5, FILE: f.dat");
  EXPECT_TRUE(r.CloseFile());
  EXPECT_FALSE(r.CloseFile());
}

TEST_F(RecordIO, GetTypePeeksAndStepsBack) {
  vxtest::WriteFileBytes("t.dat", "###My\\#Type;3;true\nplain\n###;1\n");
  vxFileReader r("t.dat");
  ASSERT_TRUE(r.OpenFile());
  wxString type;
  ASSERT_TRUE(r.GetType(type, "Peek"));
  EXPECT_EQ(type, "My#Type");
  EXPECT_EQ(r.LineIndex(), -1);
  ASSERT_TRUE(r.ReadParseSLine(3, "Header"));
  EXPECT_EQ(r.lineparse.Get(1), "3");
  EXPECT_FALSE(r.GetType(type, "Peek"));
  EXPECT_EQ(r.errortext, "Line does not start with ###! IN Peek, LINE: 0, FILE: t.dat");
  wxString line;
  ASSERT_TRUE(r.ReadLine(line, ""));
  EXPECT_EQ(line, "plain");
  EXPECT_FALSE(r.GetType(type, ""));
  EXPECT_EQ(r.errortext, "Type is empty! IN Peek, LINE: 1, FILE: t.dat");
  EXPECT_EQ(type, "My#Type");
  EXPECT_TRUE(r.BeforeEnd(1));
  EXPECT_FALSE(r.BeforeEnd(2));
  ASSERT_TRUE(r.SkipLine(""));
  EXPECT_FALSE(r.BeforeEnd(1));
}

TEST_F(RecordIO, ReaderStepsBackToTheFirstLine) {
  vxtest::WriteFileBytes("b.dat", "one\ntwo\n");
  vxFileReader r("b.dat");
  ASSERT_TRUE(r.OpenFile());
  wxString line;
  ASSERT_TRUE(r.ReadLine(line, "c"));
  ASSERT_TRUE(r.ReadLine(line, "c"));
  EXPECT_EQ(line, "two");
  ASSERT_TRUE(r.Backup("c"));
  ASSERT_TRUE(r.ReadLine(line, "c"));
  EXPECT_EQ(line, "two");
  ASSERT_TRUE(r.Backup("c"));
  ASSERT_TRUE(r.Backup("c"));
  EXPECT_EQ(r.LineIndex(), -1);
  ASSERT_TRUE(r.ReadLine(line, "c"));
  EXPECT_EQ(line, "one");
  ASSERT_TRUE(r.OpenFile());  // a second open starts over
  ASSERT_TRUE(r.ReadLine(line, "c"));
  EXPECT_EQ(line, "one");
}

namespace {

// A record with one free text field line.
class TextRecord : public vxBaseObj {
 public:
  TextRecord() = default;
  TextRecord(unsigned long n, const wxString& text) : vxBaseObj(n, "Record " + SInt2Str(n)), text_(text) {}
  wxString GetTypeID() const override { return "TextRecord"; }
  bool AddMiddleToFile(wxTextFile* file) const override {
    vxOutString line;
    line << text_ << GetID();
    file->AddLine(line);
    return true;
  }
  bool AddRestToFile(wxTextFile*) const override { return true; }
  bool ReadMiddleFromFile(vxFileReader* reader) override {
    if (!reader->ReadParseLine(2, "TextRecord")) return false;
    text_ = reader->lineparse.UnEscStr(0);
    return true;
  }
  bool ReadRestFromFile(vxFileReader*) override { return true; }
  const wxString& Text() const { return text_; }

 private:
  wxString text_;
};

}  // namespace

// Records written into a saved file go out as bytes record by record; the
// file is byte for byte what the lines give, and a write after more lines
// or a second write gives the whole again.
TEST_F(RecordIO, SavedRecordsAreStreamedToTheSameBytes) {
  const wxString texts[] = {"plain", wxString::FromUTF8("caf\xc3\xa9; #1 {x} \xe2\x82\xac \xf0\x9f\x98\x80"),
                            "two\nlines\\"};
  std::unique_ptr<wxTextFile> file(GetOpenFile("s.dat", true));
  ASSERT_TRUE(file);
  for (unsigned long n = 0; n < 3; ++n) ASSERT_TRUE(TextRecord(n, texts[n]).AddToFile(file.get()));
  EXPECT_EQ(file->GetLineCount(), 0u);  // all handed on as bytes
  file->AddLine("tail");
  ASSERT_TRUE(file->Write());
  const std::string expected =
      "###TextRecord;0;true\nRecord 0;\nplain;0\n###\n"
      "###TextRecord;1;true\nRecord 1;\ncaf\xc3\xa9\\; \\#1 \\{x\\} \xe2\x82\xac \xf0\x9f\x98\x80;1\n###\n"
      "###TextRecord;2;true\nRecord 2;\ntwo^lines\\\\;2\n###\n"
      "tail\n";
  EXPECT_EQ(vxtest::ReadFileBytes("s.dat"), expected);
  ASSERT_TRUE(file->Write(wxTextFileType_Unix, wxConvUTF8));
  EXPECT_EQ(vxtest::ReadFileBytes("s.dat"), expected);
  file->Close();

  vxFileReader reader("s.dat");
  ASSERT_TRUE(reader.OpenFile());
  for (unsigned long n = 0; n < 3; ++n) {
    TextRecord back;
    ASSERT_TRUE(back.GetFromFile(&reader)) << reader.errortext;
    EXPECT_EQ(back.Text(), texts[n]);
    EXPECT_EQ(back.GetID(), n);
  }

  // A record with text UTF-8 cannot hold fails the write; the old file stays.
  std::unique_ptr<wxTextFile> bad(GetOpenFile("s.dat", true));
  ASSERT_TRUE(bad);
  ASSERT_TRUE(TextRecord(9, wxString(L"a") + wxUniChar(0xD800)).AddToFile(bad.get()));
  EXPECT_FALSE(bad->Write());
  EXPECT_NE(static_cast<vxSafeTextFile*>(bad.get())->WriteError().Find("cannot be encoded"), wxNOT_FOUND);
  EXPECT_EQ(vxtest::ReadFileBytes("s.dat"), expected);
}

// Fields are cut from the file's bytes: with a mark ahead, CR LF ends, a
// last line without an end, escaped separators, backslash runs and text
// beyond ASCII, each reads as the same line split from its text.
TEST_F(RecordIO, FieldsFromFileBytesMatchFieldsFromText) {
  const std::string lines[] = {
      " a\\;b ; \xc3\xa9t\xc3\xa9 ;42",
      "x\\\\;y\\\\\\;z;;-7",
      "\xe2\x82\xac^\\^;true;18446744073709551615",
      ";",
      "   ",
      "last\\",
  };
  std::string bytes = "\xEF\xBB\xBF";
  for (size_t n = 0; n < 6; ++n) bytes += lines[n] + (n + 1 < 6 ? "\r\n" : "");
  ASSERT_TRUE(vxtest::WriteFileBytes("f.dat", bytes));
  vxFileReader reader("f.dat");
  ASSERT_TRUE(reader.OpenFile());
  for (const std::string& text : lines) {
    SCOPED_TRACE(text);
    const vxLineParse fromtext(wxString::FromUTF8(text));
    ASSERT_TRUE(reader.ReadParseLine(0, 10, "ctx")) << reader.errortext;
    const vxLineParse& fields = reader.lineparse;
    ASSERT_EQ(fields.Num(), fromtext.Num());
    for (size_t i = 0; i < fields.Num(); ++i) {
      EXPECT_EQ(fields.Get(i), fromtext.Get(i)) << i;
      EXPECT_EQ(fields.UnEscStr(i), fromtext.UnEscStr(i)) << i;
    }
  }
  vxLineParse first(wxString::FromUTF8(lines[0]));
  EXPECT_EQ(first.Get(0), "a;b");
  EXPECT_EQ(first.Get(1), wxString::FromUTF8("\xc3\xa9t\xc3\xa9"));
  unsigned long n = 0;
  EXPECT_TRUE(first.SIntVal(2, n));
  EXPECT_EQ(n, 42u);
  vxLineParse second(wxString::FromUTF8(lines[1]));
  ASSERT_EQ(second.Num(), 4u);
  EXPECT_EQ(second.Get(0), "x\\\\");
  EXPECT_EQ(second.Get(1), "y\\\\;z");
  EXPECT_EQ(second.UnEscStr(1), "y\\;z");
  EXPECT_EQ(second.Get(2), "");
  int i = 0;
  EXPECT_TRUE(second.IIntVal(3, i));
  EXPECT_EQ(i, -7);
  vxLineParse third(wxString::FromUTF8(lines[2]));
  EXPECT_EQ(third.UnEscStr(0), wxString::FromUTF8("\xe2\x82\xac\n^"));
  EXPECT_EQ(vxLineParse(wxString::FromUTF8(lines[5])).UnEscStr(0), "last\\");
}

// A large file is read a piece at a time: lines, line ends and characters
// that straddle where one piece ends read as in a small file, and one byte
// that is no UTF-8 far into the file still makes the whole file Latin-1.
TEST_F(RecordIO, LargeFilesReadAcrossTheirPiecesAsSmallOnes) {
  constexpr size_t kPiece = size_t(256) << 10;  // what the reader reads at a time
  // Lines filling the text up to `at`, then `tail` there.
  auto upto = [](size_t at, const std::string& tail) {
    std::string text;
    while (text.size() + 100 < at) text += std::string(60, 'x') + "\n";
    text += std::string(at - text.size() - 1, 'y') + "\n";
    return text + tail;
  };
  const std::string long_line(kPiece + 1000, 'z');
  std::string lone_crs;
  for (size_t n = 0; n < kPiece / 8; ++n) lone_crs += "12345678\xC3\xA9\r";
  const struct {
    const char* name;
    std::string bytes;
    wxString last_lines[2];  // the last two lines; an empty one is not checked
    size_t count;            // the line count, when checked
  } cases[] = {
      {"CR LF split by the piece's end", upto(kPiece - 2, "q\r\nend\n"), {"q", "end"}, 0},
      {"lone CR at the piece's end", upto(kPiece - 2, "q\rend"), {"q", "end"}, 0},
      {"character split by the piece's end", upto(kPiece - 1, "\xC3\xA9t\xC3\xA9\nend\n"), {L"\u00e9t\u00e9", "end"}, 0},
      {"a line longer than a piece", "a\n" + long_line + "\r\nb", {wxString(long_line), "b"}, 3},
      {"lone CRs across a piece", lone_crs + "a\r\nb\nend", {"b", "end"}, kPiece / 8 + 3},
      {"Latin-1 byte after the first piece", "\xC3\xA9\n" + upto(kPiece + 10, "caf\xE9\n"), {"", L"caf\u00e9"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(vxtest::WriteFileBytes("big.dat", c.bytes));
    std::unique_ptr<wxTextFile> file(GetOpenFile("big.dat", false));
    ASSERT_TRUE(file);
    const size_t count = file->GetLineCount();
    if (c.count > 0) {
      EXPECT_EQ(count, c.count);
    }
    ASSERT_GE(count, 2u);
    EXPECT_EQ(file->GetLine(count - 1), c.last_lines[1]);
    if (!c.last_lines[0].empty()) {
      EXPECT_EQ(file->GetLine(count - 2), c.last_lines[0]);
    }
    vxFileReader reader("big.dat");
    ASSERT_TRUE(reader.OpenFile());
    wxString line, again;
    for (size_t n = 0; n < count; ++n) {
      ASSERT_TRUE(reader.ReadLine(line, "big")) << n;
      ASSERT_EQ(line, file->GetLine(n)) << n;
      // Stepping back one line reads it again, wherever the pieces ended.
      ASSERT_TRUE(reader.Backup("big"));
      ASSERT_TRUE(reader.ReadLine(again, "big"));
      ASSERT_EQ(again, line) << n;
      EXPECT_EQ(reader.BeforeEnd(1), n + 1 < count) << n;
    }
    EXPECT_TRUE(reader.ReadLine(line, "big"));  // one past the last reads as empty
    EXPECT_TRUE(line.empty());
    EXPECT_FALSE(reader.ReadLine(line, "big"));
    EXPECT_EQ(reader.errortext.ToStdString(), "Unexpected end of file! IN big, LINE: " + std::to_string(count) + ", FILE: big.dat");
  }
  // The Latin-1 file: the first line is two characters, not one.
  std::unique_ptr<wxTextFile> file(GetOpenFile("big.dat", false));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->GetLine(0), L"\u00c3\u00a9");
}

// A file of long runs of characters that are not ASCII, several pieces
// long, with a character cut by each piece's end at every byte it has: it
// reads as UTF-8, line for line, and one byte that is no UTF-8 at the end
// of such a run still makes it Latin-1.
TEST_F(RecordIO, LongRunsOfCharactersReadAcrossPiecesAtEveryCut) {
  constexpr size_t kPiece = size_t(256) << 10;  // what the reader reads at a time
  // A line of `c` repeated over three pieces, after `lead` ASCII bytes.
  auto run = [](const std::string& c, size_t lead) {
    std::string line(lead, 'a');
    while (line.size() < 3 * kPiece) line += c;
    return line;
  };
  const struct {
    const char* name;
    std::string c;
  } chars[] = {{"two bytes", "\xC3\xA9"}, {"three bytes", "\xE2\x82\xAC"}, {"four bytes", "\xF0\x9F\x98\x80"}};
  for (const auto& ch : chars) {
    // The lead moves where the pieces' ends cut the characters: over the
    // leads, each byte of a character is one a piece ends after.
    for (size_t cut = 0; cut < ch.c.size(); ++cut) {
      SCOPED_TRACE(std::string(ch.name) + ", cut after byte " + std::to_string(cut));
      const std::string first = run(ch.c, cut), second = run(ch.c, 0);
      ASSERT_TRUE(vxtest::WriteFileBytes("runs.dat", first + "\r" + second + "\n" + second));
      vxFileReader reader("runs.dat");
      ASSERT_TRUE(reader.OpenFile());
      std::string line;
      for (const std::string* want : {&first, &second, &second}) {
        ASSERT_TRUE(reader.ReadLineUtf8(line, "runs")) << reader.errortext;
        EXPECT_TRUE(line == *want);
      }
    }
  }
  const std::string euros = run("\xE2\x82\xAC", 0);
  const std::string latin1[] = {euros + "\xE2\x82", euros + "\x80\n", euros + "\xC3\xA9\xE9\n" + euros,
                                euros + "\xF8\x82\x82"};
  for (const std::string& bytes : latin1) {
    ASSERT_TRUE(vxtest::WriteFileBytes("runs.dat", bytes));
    std::unique_ptr<wxTextFile> file(GetOpenFile("runs.dat", false));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->GetLine(0).substr(0, 3), L"\u00e2\u0082\u00ac") << bytes.size();
  }
}

namespace {

constexpr size_t kReadPiece = size_t(256) << 10;  // what the reader reads at a time

// Lines of text a little longer than two of the reader's pieces.
std::string TwoPieces() {
  std::string text;
  while (text.size() < 2 * kReadPiece + 100) text += "caf\xC3\xA9 " + std::string(50, 'x') + "\n";
  return text;
}

// Reads the open file's lines on until a read fails; every line read must
// be UTF-8. The error text of the failed read.
wxString ReadToFailure(vxFileReader& reader) {
  std::string line;
  for (size_t n = 0; n < 100000; ++n) {
    if (!reader.ReadLineUtf8(line, "ctx")) return reader.errortext;
    EXPECT_TRUE(vxIsUTF8(line.data(), line.size())) << "line " << n;
  }
  return "no failure";
}

// Makes every later read of the process's open file `path` fail: its
// descriptor is made to stand for a folder.
bool BreakReadsOf(const std::string& path) {
  char real[PATH_MAX];
  if (realpath(path.c_str(), real) == nullptr) return false;
  int fd = -1;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (const dirent* entry = readdir(dir)) {
      char target[PATH_MAX];
      const std::string link = std::string("/proc/self/fd/") + entry->d_name;
      const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
      if (n > 0 && std::string(target, size_t(n)) == real) fd = std::atoi(entry->d_name);
    }
    closedir(dir);
  }
  const int folder = open(".", O_RDONLY | O_DIRECTORY);
  const bool done = fd >= 0 && folder >= 0 && dup2(folder, fd) == fd;
  if (folder >= 0) close(folder);
  return done;
}

}  // namespace

// The reader checks a file when it opens it and reads it on as lines are
// asked for: a file changed in between (by another program saving it) fails
// the read with an error naming it, and never gives bytes that are no UTF-8.
TEST_F(RecordIO, AFileChangedWhileReadFailsWithAnErrorNamingIt) {
  const std::string text = TwoPieces();
  std::string latin1_inside = text;
  latin1_inside.replace(text.rfind("\xC3\xA9"), 2, "\xE9x");  // same length
  const struct {
    const char* name;
    std::string before, after;
  } cases[] = {
      {"a Latin-1 line appended", text, text + "caf\xE9\n"},
      {"a UTF-8 line appended", text, text + "more\n"},
      {"cut inside a character", text + "end\xC3\xA9", text + "end\xC3"},
      {"cut short", text, text.substr(0, kReadPiece + 1000)},
      {"a Latin-1 byte written over a character", text, latin1_inside},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(vxtest::WriteFileBytes("changing.dat", c.before));
    vxFileReader reader("changing.dat");
    ASSERT_TRUE(reader.OpenFile());
    wxString line;
    ASSERT_TRUE(reader.ReadLine(line, "ctx"));
    EXPECT_EQ(line, L"caf\u00e9 " + wxString(50, 'x'));
    ASSERT_TRUE(vxtest::WriteFileBytes("changing.dat", c.after));
    const wxString error = ReadToFailure(reader);
    EXPECT_TRUE(error.StartsWith("The file changed while it was read! IN ctx, LINE: ")) << error;
    EXPECT_TRUE(error.EndsWith(", FILE: changing.dat")) << error;
    // The reader keeps failing with the same error.
    EXPECT_FALSE(reader.ReadLine(line, "ctx"));
    EXPECT_EQ(reader.errortext, error);
  }
}

// A read error is no end of the file: the read fails and says so, and a
// file that cannot be read from its start is there but damaged.
TEST_F(RecordIO, AReadErrorFailsTheReadInsteadOfEndingTheFile) {
  ASSERT_TRUE(vxtest::WriteFileBytes("unreadable.dat", TwoPieces()));
  vxFileReader reader("unreadable.dat");
  ASSERT_TRUE(reader.OpenFile());
  wxString line;
  ASSERT_TRUE(reader.ReadLine(line, "ctx"));
  ASSERT_TRUE(BreakReadsOf("unreadable.dat"));
  const wxString error = ReadToFailure(reader);
  EXPECT_TRUE(error.StartsWith("The file could not be read! IN ctx, LINE: ")) << error;
  EXPECT_TRUE(error.EndsWith(", FILE: unreadable.dat")) << error;
  EXPECT_FALSE(reader.SkipLine("skip"));
  EXPECT_TRUE(reader.errortext.StartsWith("The file could not be read! IN skip")) << reader.errortext;
  // Callers reading while there is more read on and fail.
  EXPECT_TRUE(reader.BeforeEnd(1));

  // Reading the process's own memory from address 0 fails at once.
  vxFileReader memory("/proc/self/mem");
  EXPECT_FALSE(memory.OpenFile());
  EXPECT_TRUE(memory.Damaged());
  EXPECT_EQ(memory.errortext, "The file could not be read! FILE: /proc/self/mem");
  bool damaged = false;
  EXPECT_EQ(GetOpenFile("/proc/self/mem", false, &damaged), nullptr);
  EXPECT_TRUE(damaged);
}
