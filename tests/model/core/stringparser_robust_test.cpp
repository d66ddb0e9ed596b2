// The scanner over whatever a real page may hold: huge texts, no markers,
// markers at the very end, characters outside ASCII and the BMP, NULs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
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

// The forms a parser may use give the same results: markers as wxStrings,
// as C strings (ASCII bytes and wide), mixed; the text copied, lent or a
// piece of a longer scanner's text.
TEST(StringParserRobust, EveryMarkerFormAgrees) {
  using P = vxStringParser;
  struct Form {
    const char* name;
    std::function<bool(P&, const wxString&, const wxString&, wxString&)> run;
  };
  // The C strings live while the call runs.
  const Form forms[] = {
      {"wxString", [](P& p, const wxString& a, const wxString& b, wxString& o) {
         return p.GetDelimited(a, b, o);
       }},
      {"char*", [](P& p, const wxString& a, const wxString& b, wxString& o) {
         return p.GetDelimited(static_cast<const char*>(a.utf8_str()),
                               static_cast<const char*>(b.utf8_str()), o);
       }},
      {"wchar_t*", [](P& p, const wxString& a, const wxString& b, wxString& o) {
         return p.GetDelimited(a.wc_str(), b.wc_str(), o);
       }},
      {"mixed", [](P& p, const wxString& a, const wxString& b, wxString& o) {
         return p.GetDelimited(a, static_cast<const char*>(b.utf8_str()), o);
       }},
  };
  const wxString text = wxS("x <B>caf\u00c9</b> <b>\u0130 \u212a</b> <b>\U0001F600</B> <b>tail");
  const wxString starts[] = {wxS("<b>"), wxS("<B>"), wxS("</b> "), wxS("")};
  const wxString ends[] = {wxS("</b>"), wxS("\u00e9</B>"), wxS("k</b>"), wxS("\U0001F600"), wxS("</B>")};
  for (bool case_sensitive : {true, false}) {
    for (const wxString& a : starts) {
      for (const wxString& b : ends) {
        SCOPED_TRACE(::testing::Message() << "cs=" << case_sensitive << " a='" << a.utf8_str()
                                          << "' b='" << b.utf8_str() << "'");
        P reference(text, case_sensitive);
        std::vector<wxString> want;
        wxString out;
        while (want.size() < 10 && reference.GetDelimited(a, b, out))
          want.push_back(out + "|" + reference.GetSkipped());
        const bool ascii = a.IsAscii() && b.IsAscii();
        for (const Form& form : forms) {
          // Other bytes are the C library locale's business.
          if (!ascii && std::string(form.name) != "wxString" && std::string(form.name) != "wchar_t*") continue;
          for (const char* how : {"copied", "lent", "piece"}) {
            SCOPED_TRACE(::testing::Message() << form.name << " " << how);
            // Markers on both sides of the piece, one of them completing
            // the piece's last, unclosed field.
            const wxString before = wxS("<b>\u00c9</B> <b>"), after = wxS("</b> <B>\U0001F600</b>");
            P whole(before + text + after, case_sensitive);
            whole.MovePast("</b>");
            P p = how[0] == 'c'   ? P(text, case_sensitive)
                  : how[0] == 'l' ? P(text.wx_str(), text.length(), case_sensitive)
                                  : P(whole, before.length(), before.length() + text.length());
            std::vector<wxString> got;
            while (got.size() < 10 && form.run(p, a, b, out)) got.push_back(out + "|" + p.GetSkipped());
            EXPECT_EQ(got, want);
            EXPECT_EQ(p.GetIndex(), reference.GetIndex());
            EXPECT_EQ(p.GetData(), text);
          }
        }
      }
    }
  }
}

// A piece of another scanner's text is read with that scanner's case rule
// and never past its ends; cutting it leaves the other scanner as it was.
TEST(StringParserRobust, APieceReadsOnlyItsRange) {
  const wxString page = wxS("<LI>one</li><li>caf\u00c9 <B>2</B> x</li><li>three</li>");
  const size_t from = page.find(wxS("caf")), to = page.find(wxS("</li><li>three"));
  for (bool case_sensitive : {false, true}) {
    SCOPED_TRACE(case_sensitive);
    vxStringParser whole(page, case_sensitive);
    vxStringParser piece(whole, from, to);
    EXPECT_EQ(piece.GetData(), wxS("caf\u00c9 <B>2</B> x"));
    EXPECT_FALSE(piece.MovePast("</li>"));  // stands right after the piece
    EXPECT_FALSE(piece.MovePast("<li>"));   // stands before it
    EXPECT_EQ(piece.MovePast(wxS("\u00e9 <b>")), !case_sensitive);
    wxString out;
    EXPECT_TRUE(piece.GetAfterLast(" ", out));
    EXPECT_EQ(out, wxS("x"));
    vxStringParser back(whole, from, to);
    unsigned long n = 0;
    EXPECT_TRUE(back.GetDelimitedFromEndULong("<B>", "</B>", n, out));
    EXPECT_EQ(n, 2u);
    vxStringParser cut(whole, from, to);
    ASSERT_TRUE(cut.ChopAfter("<B>", true));
    EXPECT_EQ(cut.GetData(), wxS("caf\u00c9 "));
    EXPECT_FALSE(cut.MovePast("2"));
    ASSERT_TRUE(cut.GetToEnd(out));
    EXPECT_EQ(out, wxS("caf\u00c9 "));
    vxStringParser past_end(whole, page.length() - 5, page.length() + 10);
    EXPECT_EQ(past_end.GetData(), wxS("</li>"));
    EXPECT_TRUE(vxStringParser(whole, 7, 3).GetData().empty());
    // The whole text is read as before, from where it stood.
    EXPECT_TRUE(whole.MovePast("three"));
    EXPECT_EQ(whole.GetData(), page);
  }
}

// A lent text is read where it is; cutting it leaves the lender's text as
// it was.
TEST(StringParserRobust, LentTextIsNotChanged) {
  const wxString page = wxS("<TABLE>rows</TD></TR></TABLE> footer");
  vxStringParser p(page.wx_str(), page.length(), false);
  ASSERT_TRUE(p.MovePast("<table>"));
  ASSERT_TRUE(p.ChopAfter("</tr>", true));
  EXPECT_EQ(p.GetData(), wxS("<TABLE>rows</TD>"));
  EXPECT_FALSE(p.MovePast("</table>"));
  wxString rest;
  ASSERT_TRUE(p.GetToEnd(rest));
  EXPECT_EQ(rest, wxS("rows</TD>"));
  EXPECT_EQ(page, wxS("<TABLE>rows</TD></TR></TABLE> footer"));
  // A copy of the scanner reads its own text.
  vxStringParser copy(wxS("<a>1</a>"), true);
  vxStringParser other = copy;
  copy.ChangeData(wxS("<a>2</a>"), true);
  ASSERT_TRUE(other.GetDelimited("<a>", "</a>", rest));
  EXPECT_EQ(rest, wxS("1"));
  vxStringParser empty(nullptr, 0, true);
  EXPECT_FALSE(empty.MovePast(""));
  EXPECT_TRUE(empty.GetData().empty());
}

// The skipped text stays what the last move skipped, also when a cut after
// a GoBack takes away where it came from, and a failed read keeps it.
TEST(StringParserRobust, SkippedTextSurvivesACut) {
  for (bool lent : {false, true}) {
    SCOPED_TRACE(lent);
    const wxString page = wxS("head <b>7</b> tail <b>x</b>");
    vxStringParser p = lent ? vxStringParser(page.wx_str(), page.length(), true) : vxStringParser(page, true);
    ASSERT_TRUE(p.MovePast("tail"));
    ASSERT_TRUE(p.GoBack());
    ASSERT_TRUE(p.ChopAfter("</b>", false));
    EXPECT_EQ(p.GetData(), wxS("head <b>7</b>"));
    EXPECT_EQ(p.GetSkipped(), wxS("head <b>7</b> "));
    unsigned long n = 0;
    wxString error;
    EXPECT_FALSE(p.GetDelimitedULong("head", "<i>", n, error));
    EXPECT_EQ(p.GetSkipped(), wxS("head <b>7</b> "));
    ASSERT_TRUE(p.GetDelimitedULong("<b>", "</b>", n, error));
    EXPECT_EQ(n, 7u);
    EXPECT_EQ(p.GetSkipped(), wxS("head "));
  }
}

// Long lines are turned into search bytes in blocks: a character outside
// ASCII, one that folds to ASCII (the Kelvin sign) and an upper-case letter
// are found at every place of a block and of the rest after the blocks.
TEST(StringParserRobust, FoldingAtEveryPlace) {
  for (size_t at = 0; at < 40; ++at) {
    SCOPED_TRACE(at);
    const wxString front(wxS('x'), at);
    const wxString text = front + wxS("\u00c9Q\u212a") + wxString(wxS('y'), 40 - at);
    vxStringParser ci(text, false);
    wxString out;
    ASSERT_TRUE(ci.GetUpto(wxS("\u00e9q"), out));
    EXPECT_EQ(out, front);
    EXPECT_TRUE(ci.MovePast("qk"));
    EXPECT_EQ(ci.GetIndex(), at + 3);
    vxStringParser cs(text, true);
    EXPECT_FALSE(cs.MovePast("k"));
    EXPECT_FALSE(cs.MovePast(wxS("\u00e9")));
    EXPECT_TRUE(cs.MovePast(wxS("\u00c9Q\u212a")));
    EXPECT_EQ(cs.GetIndex(), at + 3);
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

namespace {

// Short spans and the first 4096 places of long ones are searched sixteen
// places at a time by a marker's first, middle and last byte, the rest by
// memmem: a marker at the start, in the middle, across the border between
// the two, at the very end or nowhere of texts around both borders, in
// filler full of look-alikes, lands where a plain find puts it.
TEST(StringParserRobust, FindsAMarkerWhereverItStands) {
  const size_t lengths[] = {0, 1, 2, 15, 16, 17, 18, 31, 32, 33, 47, 100, 4095, 4096, 4097, 4113, 6000};
  const wxString markers[] = {wxS("<>"), wxS("<d>"), wxS("<div class='z'>"), wxS("</DIV>"),
                              wxS("\u00e9<\u00e9")};
  for (bool case_sensitive : {true, false}) {
    for (const wxString& marker : markers) {
      // Look-alikes: the marker's first and last characters everywhere, and
      // the marker with one character inside it changed.
      wxString filler, changed = marker;
      if (marker.length() > 3) changed[marker.length() / 2 + 1] = 'x';
      while (filler.length() < 6100) {
        filler << marker[0] << wxS("x") << marker.Last();
        if (marker.length() > 3) filler << changed;
      }
      for (size_t length : lengths) {
        if (length < marker.length()) continue;
        const size_t border = 4096;
        for (size_t at : {size_t(0), length / 2, length - marker.length(), length, border - marker.length(),
                          border - marker.length() + 1, border - 1, border, border + 1}) {
          if (at > length) continue;
          wxString text = filler.Left(length);
          if (at + marker.length() <= length) text.replace(at, marker.length(), marker);
          const wxString& seek = case_sensitive ? marker : marker.Lower();
          const size_t want = (case_sensitive ? text : text.Lower()).find(seek);
          SCOPED_TRACE(::testing::Message() << "cs=" << case_sensitive << " marker='" << marker.utf8_str()
                                            << "' length=" << length << " at=" << at);
          vxStringParser p(text, case_sensitive);
          ASSERT_EQ(p.MovePast(marker), want != wxString::npos);
          if (want != wxString::npos) {
            EXPECT_EQ(p.GetIndex(), want + marker.length());
          }
        }
      }
    }
  }
}

}  // namespace
