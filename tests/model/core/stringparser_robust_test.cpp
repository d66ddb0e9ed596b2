// The scanner over whatever a real page may hold: huge texts, no markers,
// markers at the very end, characters outside ASCII and the BMP, NULs.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/stringparser.h"

namespace {

struct Op {
  const char* name;
  // A failed call may still have moved (the delimited reads stay past
  // their start marker, MovePastOrEnd goes to the end).
  bool may_move_on_failure;
  // The out text is a piece of the page (not an error text).
  bool out_is_text;
  std::function<bool(vxStringParser&, const wxString&, const wxString&, wxString&)> run;
};

const std::vector<Op>& Ops() {
  using P = vxStringParser;
  using S = const wxString&;
  static const std::vector<Op> ops = {
      {"MovePast", false, true, [](P& p, S a, S, wxString&) { return p.MovePast(a); }},
      {"MovePastTwice", false, true, [](P& p, S a, S, wxString&) { return p.MovePastTwice(a); }},
      {"MovePastLimit", false, true, [](P& p, S a, S b, wxString&) { return p.MovePastLimit(a, b); }},
      {"MovePastTwo", false, true, [](P& p, S a, S b, wxString&) { return p.MovePastTwo(a, b); }},
      {"MovePastAlt", false, true, [](P& p, S a, S b, wxString&) { return p.MovePastAlt(a, b); }},
      {"GetMovePast", false, true, [](P& p, S a, S, wxString& o) { return p.GetMovePast(a, o); }},
      {"GetUpto", false, true, [](P& p, S a, S, wxString& o) { return p.GetUpto(a, o); }},
      {"GetMovePastPair", false, true,
       [](P& p, S a, S b, wxString& o) { return p.GetMovePastPair(a, b, o); }},
      {"MovePastOrEnd", true, true, [](P& p, S a, S, wxString& o) { return p.MovePastOrEnd(a, o); }},
      {"GetDelimited", true, true, [](P& p, S a, S b, wxString& o) { return p.GetDelimited(a, b, o); }},
      {"GetDelimitedEndPair", true, true,
       [](P& p, S a, S b, wxString& o) { return p.GetDelimitedEndPair(a, b, a, o); }},
      {"GetDelimitedFromEnd", false, true,
       [](P& p, S a, S b, wxString& o) { return p.GetDelimitedFromEnd(a, b, o); }},
      {"GetDelimitedFromEnd limit", false, true,
       [](P& p, S a, S b, wxString& o) { return p.GetDelimitedFromEnd(a, b, o, a); }},
      {"GetAfterLast", false, true, [](P& p, S a, S, wxString& o) { return p.GetAfterLast(a, o); }},
      {"GetAfterLast limit", false, true,
       [](P& p, S a, S b, wxString& o) { return p.GetAfterLast(a, o, b); }},
      {"GetDelimitedULong", false, false,
       [](P& p, S a, S b, wxString& o) {
         unsigned long n;
         return p.GetDelimitedULong(a, b, n, o);
       }},
      {"GetMovePastULong", false, false,
       [](P& p, S a, S, wxString& o) {
         unsigned long n;
         return p.GetMovePastULong(a, n, o);
       }},
      {"GetDelimitedFromEndULong", false, false,
       [](P& p, S a, S b, wxString& o) {
         unsigned long n;
         return p.GetDelimitedFromEndULong(a, b, n, o, b);
       }},
  };
  return ops;
}

// Every operation, from every reachable start, over awkward texts and
// markers: the position stays inside the text, never moves backwards, and
// what comes back is a piece of the text.
TEST(StringParserRobust, EveryOperationStaysInsideTheText) {
  const wxString texts[] = {
      wxS(""),
      wxS("<"),
      wxS("<b>"),
      wxS("x<b>y</b>"),
      wxS("</b></b>"),                                   // markers only, back to back
      wxS("caf\u00e9 <B>\u00c9t\u00e9</B> \u0130stanbul"),  // letters that fold
      wxS("\U0001F600<b>\U0001F600</b>\U0001F600"),      // outside the BMP
      wxS("\u0100\u0180<b>\u0180\u0100</b>"),            // share one search byte
      wxString(L"a\0<b>\0b</b>", 11),                    // NULs inside the page
      wxS("<b>12,345</b> 7 words"),
  };
  const wxString markers[] = {wxS(""),         wxS("<"),       wxS("<b>"),  wxS("</b>"),
                              wxS("\U0001F600"), wxS("\u0180"), wxS("\u00c9T\u00c9"),
                              wxS("i"),          wxS(" words"), wxS("x<b>y</b>and more")};
  for (bool case_sensitive : {true, false}) {
    for (const wxString& text : texts) {
      for (const Op& op : Ops()) {
        for (const wxString& a : markers) {
          for (const wxString& b : markers) {
            // Start at 0 and at every position a MovePast of `b` reaches.
            vxStringParser walker(text, case_sensitive);
            std::vector<size_t> starts = {0};
            while (walker.MovePast(b) && walker.GetIndex() > starts.back() &&
                   starts.size() < 8)
              starts.push_back(walker.GetIndex());
            for (size_t start : starts) {
              vxStringParser p(text, case_sensitive);
              while (p.GetIndex() < start) ASSERT_TRUE(p.MovePast(b));
              const wxString skipped_before = p.GetSkipped();
              wxString out;
              const bool ok = op.run(p, a, b, out);
              const size_t after = p.GetIndex();
              SCOPED_TRACE(::testing::Message()
                           << op.name << " cs=" << case_sensitive << " text='"
                           << text.utf8_str() << "' a='" << a.utf8_str() << "' b='"
                           << b.utf8_str() << "' start=" << start);
              EXPECT_LE(after, text.length());
              EXPECT_GE(after, start);
              EXPECT_EQ(p.GetData(), text);
              if (!ok && !op.may_move_on_failure) {
                EXPECT_EQ(after, start);
                EXPECT_EQ(p.GetSkipped(), skipped_before);
              }
              if (ok) {
                EXPECT_NE(text.find(p.GetSkipped()), wxString::npos);
                if (op.out_is_text) {
                  EXPECT_NE(text.find(out), wxString::npos);
                }
              }
            }
          }
        }
      }
    }
  }
}

// A listing page of several megabytes: markers missing, markers that are
// the last characters, and a number at the very end.
TEST(StringParserRobust, HugePageWithMarkersAtTheEnd) {
  wxString page = wxS("<html><head><title>Listing</title></head><body>");
  const wxString row = wxS("<div class=\"z-list\"><a href=\"/s/1/1/T\">Caf\u00e9</a> &amp; "
                           "<span>Words: 1,234</span></div>\n");
  while (page.length() < 4 * 1024 * 1024) page += row;
  page += wxS("<center><a href=\"?p=41\">41</a></center>");
  const size_t end = page.length();

  for (bool case_sensitive : {true, false}) {
    SCOPED_TRACE(case_sensitive);
    vxStringParser p(page, case_sensitive);
    wxString out;
    unsigned long n = 0;
    wxString error;
    EXPECT_FALSE(p.MovePast(wxS("<div id=\"nowhere\">")));
    EXPECT_FALSE(p.GetDelimited(wxS("<table>"), wxS("</table>"), out));
    EXPECT_FALSE(p.MovePastTwice(wxS("<center>")));
    EXPECT_FALSE(p.GetDelimitedFromEnd(wxS("<table>"), wxS("</center>"), out));
    EXPECT_FALSE(p.GetDelimitedULong(wxS("Chapters: "), wxS(" -"), n, error));
    EXPECT_EQ(error, wxS("The specified start of the field was not found!"));
    EXPECT_EQ(p.GetIndex(), 0u);

    ASSERT_TRUE(p.GetDelimitedFromEndULong(wxS("\">"), wxS("</a>"), n, error, wxS("</center>")));
    EXPECT_EQ(n, 41u);
    ASSERT_TRUE(p.MovePast(wxS("</center>")));
    EXPECT_EQ(p.GetIndex(), end);
    EXPECT_FALSE(p.GetToEnd(out));
    EXPECT_EQ(p.GetBlock(100), wxS(""));
    EXPECT_FALSE(p.MovePastOrEnd(wxS("<"), out));
    EXPECT_FALSE(p.GetAfterLast(wxS("<center>"), out));  // behind the position
    EXPECT_EQ(p.GetIndex(), end);
  }

  // A marker that is the last characters, read from the front.
  vxStringParser p(page, true);
  wxString out;
  ASSERT_TRUE(p.GetAfterLast(wxS("</center"), out));
  EXPECT_EQ(out, wxS(">"));
  EXPECT_EQ(p.GetIndex(), end);
  p.ChangeData(page, false);
  ASSERT_TRUE(p.MovePastOrEnd(wxS("</CENTER>"), out));
  EXPECT_EQ(p.GetIndex(), end);
  EXPECT_EQ(out.length(), end - 9);
}

}  // namespace
