// AO3 work pages read by their nesting: notes, summaries and story text
// holding markup of their own (blocks, quotes, markup like the page's own
// markers) are kept whole, once, in page order, in the page forms of the
// early years, of 2020 and of today, with and without the page's end
// marker of the text; every part and every written file is balanced, and
// what cannot be read is said. Also the work id of the older share link.
#include <gtest/gtest.h>
#include <wx/filename.h>

#include <cctype>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/skeleton.h"
#include "fics/fanfic.h"
#include "fics/ficpartao3.h"
#include "fics_testsupport.h"
#include "sites/ao3/ao3con.h"
#include "sites/ao3/ao3ficextract.h"
#include "support/tempdir.h"

using namespace fictest;

namespace {

// Whether the HTML's elements close in the order they open: each end tag
// closes the element opened last, and none stays open. Void elements and
// self-closed tags need no end tag; comments and declarations are no
// elements.
::testing::AssertionResult Balanced(const wxString& html) {
  static const std::set<std::string> kVoid = {"area", "base", "br",   "col",   "embed",  "hr",    "img",
                                              "input", "link", "meta", "param", "source", "track", "wbr"};
  const std::string text = html.ToStdString(wxConvUTF8);
  std::vector<std::string> open;
  size_t at = 0;
  while ((at = text.find('<', at)) != std::string::npos) {
    if (text.compare(at, 4, "<!--") == 0) {
      const size_t end = text.find("-->", at + 4);
      if (end == std::string::npos) return ::testing::AssertionFailure() << "a comment never ends";
      at = end + 3;
      continue;
    }
    const bool closing = at + 1 < text.size() && text[at + 1] == '/';
    const size_t name_from = at + (closing ? 2 : 1);
    size_t name_end = name_from;
    while (name_end < text.size() && std::isalnum(static_cast<unsigned char>(text[name_end]))) ++name_end;
    std::string name = text.substr(name_from, name_end - name_from);
    if (name.empty()) {  // a '<' of the text, or a declaration
      ++at;
      continue;
    }
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t end = name_end;
    char quote = 0;
    for (; end < text.size() && (quote != 0 || text[end] != '>'); ++end) {
      if (quote != 0 ? text[end] == quote : (text[end] == '"' || text[end] == '\''))
        quote = quote != 0 ? 0 : text[end];
    }
    if (end == text.size()) return ::testing::AssertionFailure() << "<" << name << " never ends";
    if (closing) {
      if (open.empty() || open.back() != name)
        return ::testing::AssertionFailure() << "</" << name << "> at " << at << " closes "
                                             << (open.empty() ? std::string("nothing") : "<" + open.back() + ">");
      open.pop_back();
    } else if (kVoid.count(name) == 0 && text[end - 1] != '/') {
      open.push_back(name);
    }
    at = end + 1;
  }
  if (!open.empty()) return ::testing::AssertionFailure() << "<" << open.back() << "> never closes";
  return ::testing::AssertionSuccess();
}

wxString Cut(const wxString& page, const wxString& from, const wxString& to) {
  wxString out(page);
  EXPECT_TRUE(out.Replace(from, to, false)) << from;
  return out;
}

// What the users wrote: the work's summary, every notes block's notes, the
// story's text.
struct Content {
  wxString summary, notes, text;
};

// The notes blocks in the early form.
wxString EarlyNotes(const wxString& notes) {
  return "<div class=\"notes module\" role=\"complementary\"><h3 class=\"heading\">Notes:</h3>"
         "<blockquote class=\"userstuff\">" +
         notes + "</blockquote></div>";
}
wxString EarlyEndNotes(const wxString& id, const wxString& notes) {
  return "<div id=\"" + id + "\" class=\"end notes module\" role=\"complementary\"><h3 class=\"heading\">Notes:</h3>" +
         "<blockquote class=\"userstuff\">" + notes + "</blockquote></div>";
}

wxString Early(unsigned count, const Content& c) {
  wxString page = Cut(AO3Work(count, EarlyNotes(c.notes), EarlyEndNotes("work_endnotes", c.notes)),
                      "<p>A watch.</p>", c.summary);
  return Cut(page, count == 1 ? "<p>The only chapter.</p>" : "<p>Text of chapter 1.</p>", c.text);
}

// Chapter 2 of 3 in the early form: the chapter's own notes and end notes.
wxString EarlyChapter(const Content& c) {
  const wxString text_block = "<div class=\"userstuff module\" role=\"article\">";
  const wxString main_end = "</div><!--/main-->\n</div>";
  wxString page = Cut(AO3Chapter(2, 3), "<p>A watch.</p>", c.summary);
  page = Cut(page, text_block, EarlyNotes(c.notes) + text_block);
  page = Cut(page, main_end, "</div><!--/main-->\n" + EarlyEndNotes("chapter_2_endnotes", c.notes) + "\n</div>");
  return Cut(page, "<p>Text of chapter 2.</p>", c.text);
}

// Today's form: the work's preface notes on chapter 1, the chapter's own
// notes and end notes on every chapter of several, the work's end notes
// on the last.
wxString Today(unsigned chapter, unsigned count, const Content& c) {
  wxString page = Cut(AO3WorkToday(chapter, count), "<p>Lamps along a street.</p>", c.summary);
  if (chapter == 1) {
    page = Cut(page, "</div>\n\n    <!--/descriptions-->",
               "      <div class=\"notes module\">\n  <h3 class=\"heading\">Notes:</h3>\n"
               "    <blockquote class=\"userstuff\">\n      " +
                   c.notes +
                   "\n    </blockquote>\n    <p class=\"jump\">\n        (See the end of the work for <a "
                   "href=\"#work_endnotes\">more notes</a>.)\n    </p>\n</div>\n</div>\n\n    <!--/descriptions-->");
  }
  if (count > 1) {
    const wxString id = wxString::Format("chapter_%u_endnotes", chapter);
    page = Cut(page, "  </div>\n  <!--main content-->",
               "      <div id=\"notes\" class=\"notes module\">\n        <h3 class=\"heading\">Notes:</h3>\n"
               "          <blockquote class=\"userstuff\">" +
                   c.notes +
                   "</blockquote>\n            <p>\n            (See the end of the chapter for  <a href=\"#" + id +
                   "\">more notes</a>.)\n            </p>\n      </div>\n  </div>\n  <!--main content-->");
    page = Cut(page, "  <!--/main-->\n</div>",
               "  <!--/main-->\n    <div class=\"chapter preface group\">\n"
               "      <div class=\"end notes module\" id=\"" +
                   id + "\">\n        <h3 class=\"heading\">Notes:</h3>\n        <blockquote class=\"userstuff\">\n" +
                   c.notes + "\n        </blockquote>\n      </div>\n    </div>\n</div>");
  }
  if (chapter == count) {
    page = Cut(page, "<p>Goodnight.</p>", c.notes);
  } else {
    const wxString work_notes =
        "  <h3 class=\"heading\">Notes:</h3>\n  <blockquote class=\"userstuff\"><p>Goodnight.</p></blockquote>\n";
    page = Cut(page, work_notes, "");
  }
  return count == 1 ? Cut(page, "<p>The lamps were lit.</p>", c.text)
                    : Cut(page, wxString::Format("<p>Text of chapter %u.</p>", chapter), c.text);
}

// A one-chapter work as the archive served it in 2020: the navigation list
// with its role, and the end marker after the text block, inside the
// block of the text's heading.
wxString Of2020(const Content& c) {
  const wxString text = "<div class=\"userstuff\">" + c.text + "</div>\n";
  const wxString page = Cut(Today(1, 1, c), "<ul class=\"work navigation actions\">",
                            "<ul class=\"work navigation actions\" role=\"menu\">");
  return Cut(page, text, text + "<!-- end cache -->\n");
}

// A page form, read as the work's first page or as a chapter page: how
// many notes blocks it shows before and after the text, and the text
// block the written text keeps around the story's text.
struct Form {
  const char* what;
  std::function<wxString(const Content&)> page;
  bool first;
  unsigned before, after;
  bool text_block;
};

const Form kForms[] = {
    {"early, one chapter", [](const Content& c) { return Early(1, c); }, true, 1, 1, false},
    {"early, chapter 1 of 3", [](const Content& c) { return Early(3, c); }, true, 1, 1, false},
    {"early, chapter 2 of 3", EarlyChapter, false, 1, 1, false},
    {"2020, one chapter", Of2020, true, 1, 1, true},
    {"today, one chapter", [](const Content& c) { return Today(1, 1, c); }, true, 1, 1, true},
    // The work's preface notes, then the chapter's own.
    {"today, chapter 1 of 3", [](const Content& c) { return Today(1, 3, c); }, true, 2, 1, false},
    {"today, chapter 2 of 3", [](const Content& c) { return Today(2, 3, c); }, false, 1, 1, false},
    // The chapter's end notes, then the work's.
    {"today, chapter 3 of 3", [](const Content& c) { return Today(3, 3, c); }, false, 1, 2, false},
};

wxString Repeated(const wxString& notes, unsigned n) {
  wxString out;
  for (unsigned i = 0; i < n; ++i) out << (i ? "\n<hr>\n" : "") << notes;
  return out;
}

// The part's text a form gives for the content (empty notes show no
// notes block).
wxString Expected(const Form& form, const Content& c) {
  const wxString italic = "<div style=\"font-style:italic\">";
  const unsigned before = c.notes.empty() ? 0 : form.before;
  const unsigned after = c.notes.empty() ? 0 : form.after;
  wxString out;
  if (before) out << italic << Repeated(c.notes, before) << "</div>\n<hr>\n";
  out << (form.text_block ? "<div class=\"userstuff\">" + c.text + "</div>" : c.text);
  if (after) out << "\n<hr>\n" << italic << Repeated(c.notes, after) << "</div>\n";
  return out;
}

// The form's page without the page's end marker of its text: the text
// then ends where the page's next block of its own starts.
wxString WithoutEndMarker(const wxString& page) {
  wxString out(page);
  for (const char* marker : {"<!--/main-->", "<!-- end cache -->", "<!--/chapter-->"}) out.Replace(marker, "");
  EXPECT_NE(out, page);
  return out;
}

// The part a page reads as, read or failed: the work's first page or a
// chapter page.
std::unique_ptr<vxFicPart_AO3> ReadPage(const wxString& page, bool first) {
  if (!first) return std::make_unique<vxFicPart_AO3>(page);
  auto part = std::make_unique<vxFicPart_AO3>();
  part->FirstFromString(page);
  return part;
}

// The part the form's page of the content (without the end marker of its
// text when not `marked`) reads as.
std::unique_ptr<vxFicPart_AO3> ReadForm(const Form& form, const Content& content, bool marked = true) {
  return ReadPage(marked ? form.page(content) : WithoutEndMarker(form.page(content)), form.first);
}

// Every form's page of the content reads as the form's text, balanced.
void ExpectEveryForm(const Content& content) {
  for (const Form& form : kForms) {
    SCOPED_TRACE(form.what);
    const std::unique_ptr<vxFicPart_AO3> part = ReadForm(form, content);
    ASSERT_TRUE(part->IsValid()) << part->GetErr();
    EXPECT_EQ(part->GetText(), Expected(form, content));
    EXPECT_TRUE(Balanced(part->GetText()));
  }
}

const wxString kSummary = "<p>A summary.</p>";
const wxString kText = "<p>The story.</p>";

class AO3Nesting : public vxtest::TempDirTest {};

// Notes holding a block or a quote of their own, or the markup of a notes
// block, are kept whole and once in every notes block of every form.
TEST_F(AO3Nesting, NotesAreKeptWhole) {
  const wxString notes[] = {
      // A block with the notes block's own class.
      "<p>Before the box.</p><div class=\"notes module\"><p>Boxed.</p></div><p>After the box.</p>",
      // A quote of their own, in the middle and at the end.
      "<p>As she said:</p><blockquote><p>Quoted.</p></blockquote><p>After the quote.</p>",
      "<p>In the end:</p><blockquote><blockquote><p>Deep.</p></blockquote></blockquote>",
      // A whole notes block, heading and userstuff quote included.
      "<div class=\"end notes module\"><h3 class=\"heading\">Notes:</h3><blockquote class=\"userstuff\"><p>Inner."
      "</p></blockquote></div><p>Outer.</p>",
      // The markers' closes as text.
      "<p>Ends with &lt;/blockquote&gt; and &lt;/div&gt; &lt;!--/main--&gt;.</p>",
      // A quote of their own holding a block of a module's class.
      "<p>As she said:</p><blockquote><div class=\"module\"><p>Boxed.</p></div></blockquote><p>After.</p>",
  };
  for (const wxString& note : notes) {
    SCOPED_TRACE(note);
    ExpectEveryForm({kSummary, note, kText});
  }
}

// Summaries and story text holding the markup of a notes block or of a
// text's heading neither add notes nor cut the text; a text ending in a
// block of its own keeps its close.
TEST_F(AO3Nesting, SummaryAndTextMarkupIsTheirOwn) {
  const wxString notes_block =
      "<div class=\"notes module\" role=\"complementary\"><h3 class=\"heading\">Notes:</h3>"
      "<blockquote class=\"userstuff\"><p>Not a note.</p></blockquote></div>";
  const wxString headings = "<h3 class=\"landmark heading\" id=\"work\">Chapter Text</h3>"
                            "<h3 class=\"landmark heading\" id=\"work\">Work Text:</h3>";
  const Content contents[] = {
      {"<p>A summary.</p>" + notes_block, "<p>Hello.</p>", kText},
      {"<p>A summary.</p>" + headings + "<p>Summed up.</p>", "<p>Hello.</p>", kText},
      {kSummary, "<p>Hello.</p>",
       "<p>The story.</p>" + notes_block + "<div class=\"end notes module\"><p>Last.</p></div>"},
      {kSummary, "<p>Hello.</p>", "<p>The story.</p>" + headings + "<p>Told.</p>"},
      {kSummary, "<p>Hello.</p>", "<div><div class=\"userstuff\"><p>The story.</p></div></div>"},
  };
  for (const Content& content : contents) {
    SCOPED_TRACE(content.summary + content.text);
    ExpectEveryForm(content);
  }
}

// Without notes, every form gives its text alone, balanced: the 2020 text
// keeps its text block's close.
TEST_F(AO3Nesting, TextAloneIsBalanced) {
  ExpectEveryForm({kSummary, "", "<p>The story.</p><div><p>A letter.</p></div>"});
}

// A story whose own markup disagrees with the page's nesting (a stray
// close before the page's end marker of the text, a block it never
// closes, both) keeps every paragraph of its text, once, in every form;
// the notes stay notes, none pulled into the text as markup, and the part
// is balanced.
TEST_F(AO3Nesting, StrayMarkupCutsNoText) {
  const wxString notes = "<p>Hello.</p>";
  const std::vector<wxString> paragraphs = {"<p>Before.</p>", "<p>Between.</p>", "<p>After.</p>"};
  const struct {
    const char* what;
    wxString text;
  } cases[] = {
      {"a stray close", paragraphs[0] + "</div>" + paragraphs[1] + paragraphs[2]},
      {"a stray close at its end", paragraphs[0] + paragraphs[1] + paragraphs[2] + "</div>"},
      {"a block never closed", paragraphs[0] + "<div class=\"letter\">" + paragraphs[1] + paragraphs[2]},
      {"two blocks never closed", paragraphs[0] + "<div>" + paragraphs[1] + "<div>" + paragraphs[2]},
      {"a stray close and a block never closed",
       paragraphs[0] + "</div>" + paragraphs[1] + "<div>" + paragraphs[2]},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const Form& form : kForms) {
      SCOPED_TRACE(form.what);
      const std::unique_ptr<vxFicPart_AO3> part = ReadForm(form, {kSummary, notes, c.text});
      ASSERT_TRUE(part->IsValid()) << part->GetErr();
      const wxString text = part->GetText();
      for (const wxString& paragraph : paragraphs) {
        const size_t at = text.find(paragraph);
        ASSERT_NE(at, wxString::npos) << paragraph << "\n" << text;
        EXPECT_EQ(text.find(paragraph, at + 1), wxString::npos) << paragraph << "\n" << text;
      }
      // The notes once per notes block, the end notes after the whole text.
      size_t count = 0;
      size_t last = wxString::npos;
      for (size_t at = text.find(notes); at != wxString::npos; at = text.find(notes, at + 1)) {
        ++count;
        last = at;
      }
      EXPECT_EQ(count, form.before + form.after) << text;
      if (form.after > 0) {
        EXPECT_GT(last, text.find(paragraphs[2])) << text;
      }
      EXPECT_EQ(text.find("Notes:"), wxString::npos) << text;
      EXPECT_EQ(text.find("<!--"), wxString::npos) << text;
      EXPECT_TRUE(Balanced(text)) << text;
    }
  }
}

// How many times the piece stands in the text.
size_t Count(const wxString& text, const wxString& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != wxString::npos; at = text.find(piece, at + piece.length())) ++n;
  return n;
}

// Stray markup of the story's own in its text or its notes, on every form
// of the page with and without the page's end marker of the text: the
// text is read whole and once, every notes block's notes whole and once
// in their place (the end notes after the whole text), nothing of the
// page's own markup is taken in, and the part is balanced, whatever the
// case and spacing of a block's close.
TEST_F(AO3Nesting, StrayMarkupLosesNothing) {
  const wxString t[] = {"<p>Before.</p>", "<p>Between.</p>", "<p>After.</p>"};
  const wxString n[] = {"<p>Hello.</p>", "<p>Again.</p>"};
  const wxString text = t[0] + t[1] + t[2];
  const wxString notes = n[0] + n[1];
  const struct {
    const char* what;
    wxString notes, text;
  } cases[] = {
      {"a stray close in the text", notes, t[0] + "</div>" + t[1] + t[2]},
      {"a stray close at the text's end", notes, text + "</div>"},
      {"a block left open in the text", notes, t[0] + "<div class=\"letter\">" + t[1] + t[2]},
      {"two blocks left open and a stray close in the text", notes,
       t[0] + "<div>" + t[1] + "</div></div>" + "<div>" + t[2] + "<div>"},
      {"closes written </div >, </DIV> and </div\\n> in the text", notes,
       t[0] + "<div>" + t[1] + "</div >" + "<DIV class=\"x\">" + t[2] + "</DIV>" + "<div></div\n>"},
      {"a stray </div > in the text", notes, t[0] + "</div >" + t[1] + t[2]},
      {"a stray close in the notes", n[0] + "</div>" + n[1], text},
      {"a stray close at the notes' start", "</div>" + notes, text},
      {"a block left open in the notes", n[0] + "<div class=\"sign\">" + n[1], text},
      {"closes written </div > and </DIV> in the notes", n[0] + "<div>" + n[1] + "</div >" + "<DIV></DIV>", text},
      {"a stray </DIV> and a block left open in the notes", n[0] + "</DIV>" + n[1] + "<div>", text},
      {"stray markup in both", n[0] + "</div>" + n[1] + "<div>", t[0] + "<div>" + t[1] + "</div></div>" + t[2]},
      {"a stray quote close in the text", notes, t[0] + "</blockquote>" + t[1] + t[2]},
      {"a quote left open in the text", notes, t[0] + "<blockquote>" + t[1] + t[2]},
      {"a quote closed across a block of the text", notes, t[0] + "<BLOCKQUOTE><div>" + t[1] + "</blockquote >" + t[2]},
      {"quotes left open and closed astray in the text", notes,
       t[0] + "</blockquote><blockquote class=\"x\">" + t[1] + "<div><blockquote>" + t[2]},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const Form& form : kForms) {
      SCOPED_TRACE(form.what);
      for (const bool marked : {true, false}) {
        SCOPED_TRACE(marked ? "with the end marker" : "without the end marker");
        const std::unique_ptr<vxFicPart_AO3> part = ReadForm(form, {kSummary, c.notes, c.text}, marked);
        ASSERT_TRUE(part->IsValid()) << part->GetErr();
        const wxString got = part->GetText();
        for (const wxString& paragraph : t) EXPECT_EQ(Count(got, paragraph), 1u) << paragraph << "\n" << got;
        for (const wxString& paragraph : n)
          EXPECT_EQ(Count(got, paragraph), form.before + form.after) << paragraph << "\n" << got;
        if (form.after > 0) {
          EXPECT_GT(got.rfind(n[1]), got.find(t[2])) << got;
        }
        for (const char* page_markup : {"Notes:", "<!--", "end notes module", "See the end", "chapter preface"})
          EXPECT_EQ(got.find(page_markup), wxString::npos) << page_markup << "\n" << got;
        EXPECT_TRUE(Balanced(got)) << got;
      }
    }
  }
}

const wxString kUntrustedEnd =
    "Cannot find where the text ends: its blocks do not close where the page's own blocks begin, and the page has "
    "no end marker of the text!";

// A stray close in a story followed by a block of the story's own whose
// class the page also uses, on every form without the end marker: a class
// word confirms no end, so the text is read whole where the stray close
// closes only the block the page wraps the story in, and elsewhere the
// page fails naming why; never a text cut at the stray close.
TEST_F(AO3Nesting, ClassWordsEndNoText) {
  const wxString t[] = {"<p>Before.</p>", "<p>Inside.</p>", "<p>After.</p>"};
  const wxString hello = "<p>Hello.</p>";
  for (const char* word : {"group", "chapter", "module", "preface", "afterword", "chapter preface group",
                           "end notes module", "feedback"}) {
    SCOPED_TRACE(word);
    for (const unsigned strays : {1u, 2u}) {
      SCOPED_TRACE(strays);
      wxString text = t[0];
      for (unsigned i = 0; i < strays; ++i) text << "</div>";
      text << "<div class=\"" << word << "\">" << t[1] << "</div>" << t[2];
      for (const Form& form : kForms) {
        SCOPED_TRACE(form.what);
        const std::unique_ptr<vxFicPart_AO3> part = ReadForm(form, {kSummary, hello, text}, false);
        if (strays > 1 || !form.text_block) {
          EXPECT_FALSE(part->IsValid()) << part->GetText();
          EXPECT_EQ(part->GetErr(), kUntrustedEnd);
          continue;
        }
        ASSERT_TRUE(part->IsValid()) << part->GetErr();
        const wxString got = part->GetText();
        for (const wxString& paragraph : t) EXPECT_EQ(Count(got, paragraph), 1u) << paragraph << "\n" << got;
        EXPECT_EQ(Count(got, hello), form.before + form.after) << got;
        for (const char* page_markup : {"Notes:", "<!--", "See the end", "heading"})
          EXPECT_EQ(got.find(page_markup), wxString::npos) << page_markup << "\n" << got;
        EXPECT_TRUE(Balanced(got)) << got;
      }
    }
  }
}

// A quote left open in a summary or a note, beside a stray quote close in
// a later notes module or text, on page forms of today and of the early
// years with and without the end marker: the quote ends at the next piece
// only the page holds, or at the next module where nothing trusted stands
// between them (the summary and the work's notes in the preface, a
// chapter's summary and notes), so each broken note is said in its place,
// the others are read, the next module is read on its own, and no note
// takes in the page's blocks (an afterword, the work's end notes) or the
// text.
TEST_F(AO3Nesting, NoteQuotesEndInTheirModule) {
  const wxString hello = "<p>Hello.</p>";
  const wxString open = "<blockquote><p>Open.</p>";
  const wxString stray = "<p>Cut.</p></blockquote>";
  const wxString italic = "<div style=\"font-style:italic\">";
  const wxString unread = "<p>A note could not be read: its markup on the page is broken.</p>";
  // A chapter's summary as the early archive set it before the chapter's
  // notes, neither with an id.
  const wxString early_notes = "<div class=\"notes module\" role=\"complementary\">";
  const wxString early_summary = "<div class=\"summary module\" role=\"complementary\"><h3 class=\"heading\">Summary:"
                                 "</h3><blockquote class=\"userstuff\">" + hello + "</blockquote></div>";
  const struct {
    const char* what;
    wxString page;
    bool first;
    // Where the open quote and the stray close go: after the n-th hello.
    unsigned open_at, stray_at;
    wxString text;
    std::vector<wxString> places;
  } cases[] = {
      {"the chapter's end notes open, the work's end notes stray", Today(3, 3, {kSummary, hello, kText}), false, 1, 2,
       italic + hello + "</div>\n<hr>\n" + kText + "\n<hr>\n" + italic + unread + "\n<hr>\n" + unread + "</div>\n",
       {"chapter 3, end notes", "the work's end notes"}},
      {"the chapter's notes open, its end notes stray", Today(2, 3, {kSummary, hello, kText}), false, 0, 1,
       italic + unread + "</div>\n<hr>\n" + kText + "\n<hr>\n" + italic + unread + "</div>\n",
       {"chapter 2, beginning notes", "chapter 2, end notes"}},
      {"the work's notes open, the chapter's notes stray", Today(1, 3, {kSummary, hello, kText}), true, 0, 1,
       italic + unread + "\n<hr>\n" + unread + "</div>\n<hr>\n" + kText + "\n<hr>\n" + italic + hello + "</div>\n",
       {"the work's notes", "chapter 1, beginning notes"}},
      {"a one-shot's work notes open, its end notes stray", Today(1, 1, {kSummary, hello, kText}), true, 0, 1,
       italic + unread + "</div>\n<hr>\n<div class=\"userstuff\">" + kText + "</div>\n<hr>\n" + italic + unread +
           "</div>\n",
       {"the work's notes", "the work's end notes"}},
      {"the summary open, the work's notes stray, chapter 1", Today(1, 3, {hello, hello, kText}), true, 0, 1,
       italic + unread + "\n<hr>\n" + hello + "</div>\n<hr>\n" + kText + "\n<hr>\n" + italic + hello + "</div>\n",
       {"the work's notes"}},
      {"the summary open, the work's notes stray, early one-shot", Early(1, {hello, hello, kText}), true, 0, 1,
       italic + unread + "</div>\n<hr>\n" + kText + "\n<hr>\n" + italic + hello + "</div>\n", {"the work's notes"}},
      {"the chapter's summary open, its notes stray, early chapter page",
       Cut(EarlyChapter({kSummary, hello, kText}), early_notes, early_summary + early_notes), false, 0, 1,
       italic + unread + "</div>\n<hr>\n" + kText + "\n<hr>\n" + italic + hello + "</div>\n",
       {"chapter 2, beginning notes"}},
      {"the chapter's notes open, its text stray, early chapter page", EarlyChapter({kSummary, hello, hello}), false,
       0, 1,
       italic + unread + "</div>\n<hr>\n<blockquote>\n" + hello + stray + "\n<hr>\n" + italic + hello + "</div>\n",
       {"chapter 2, beginning notes"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The hellos of the page are its summaries, notes and texts, in page
    // order.
    std::vector<size_t> hellos;
    for (size_t at = c.page.find(hello); at != wxString::npos; at = c.page.find(hello, at + 1))
      hellos.push_back(at + hello.length());
    ASSERT_GT(hellos.size(), std::max(c.open_at, c.stray_at));
    wxString page = c.page;
    page.insert(hellos[c.stray_at], stray);
    page.insert(hellos[c.open_at], open);
    for (const bool marked : {true, false}) {
      SCOPED_TRACE(marked ? "with the end marker" : "without the end marker");
      const std::unique_ptr<vxFicPart_AO3> part = ReadPage(marked ? page : WithoutEndMarker(page), c.first);
      ASSERT_TRUE(part->IsValid()) << part->GetErr();
      EXPECT_EQ(part->GetText(), c.text) << part->GetText();
      EXPECT_EQ(part->GetUnreadNotes(), c.places);
    }
  }
}

// Stories that hold what looks like the page's own end of a text (its end
// marker or the end notes' words as escaped text, a block of their own
// with the end notes' class, a link to the end notes, blocks nested in
// blocks) read exactly as they stand, with and without the end marker.
TEST_F(AO3Nesting, LookalikesOfThePagesEndReadWhole) {
  const wxString texts[] = {
      "<p>She typed &lt;!--/main--&gt; and &lt;div class=\"end notes module\"&gt; into the end notes.</p>",
      "<p>The story.</p><div class=\"end notes module\"><h3 class=\"heading\">Notes:</h3><p>Mine.</p></div>"
      "<p><a href=\"#chapter_1_endnotes\">See the end of the chapter</a></p>",
      "<div><div class=\"userstuff\"><p>The story.</p><div><p>Deep.</p></div></div></div><p>After.</p>",
      "<p>The story.</p><div><p>A letter.</p></div>",
      // Copies of blocks only the page holds, which the archive keeps out
      // of what users write.
      "<p>The story.</p><div id=\"feedback\"><p>F.</p></div><!-- END work --><div id=\"chapter_9_endnotes\"><p>N."
      "</p></div><p>After.</p>",
  };
  for (const wxString& text : texts) {
    SCOPED_TRACE(text);
    for (const Form& form : kForms) {
      SCOPED_TRACE(form.what);
      for (const bool marked : {true, false}) {
        SCOPED_TRACE(marked ? "with the end marker" : "without the end marker");
        const Content content{kSummary, "<p>Hello.</p>", text};
        const std::unique_ptr<vxFicPart_AO3> part = ReadForm(form, content, marked);
        ASSERT_TRUE(part->IsValid()) << part->GetErr();
        EXPECT_EQ(part->GetText(), Expected(form, content));
      }
    }
  }
}

// A text whose blocks do not close where the page's own blocks begin,
// on a page without the text's end marker, fails naming why, on a first
// page and on a chapter page: when no block only the page can hold
// follows it, and when the page's blocks after it carry no such mark
// (no page markup is written into the story); a page without the text's
// heading keeps its message. A notes block whose quote cannot be read
// says so in its place.
TEST_F(AO3Nesting, WhatCannotBeReadIsSaid) {
  const wxString no_end =
      "Cannot find where the text ends: the page has neither its end marker nor end notes or comments after it!";
  const wxString& untrusted = kUntrustedEnd;
  const wxString stray = "<p>Before.</p></div><p>After.</p>";
  // Without a comment or an id after the text's heading.
  const auto unmarked = [](const wxString& page) {
    const std::string whole = page.ToStdString(wxConvUTF8);
    const size_t heading = whole.find("landmark heading\" id=\"work\"");
    EXPECT_NE(heading, std::string::npos);
    const std::string rest =
        std::regex_replace(std::regex_replace(whole.substr(heading + 30), std::regex("<!--[^>]*-->"), ""),
                           std::regex(" id=\"[^\"]*\""), "");
    return wxString::FromUTF8(whole.substr(0, heading + 30) + rest);
  };
  const wxString series =
      "<div class=\"series module\"><h3 class=\"heading\">Series this work belongs to:</h3><ul><li><span "
      "class=\"series\"><a class=\"previous\" href=\"/works/6600\">&#8592; Previous Work</a> Part <strong>2</strong> "
      "of <a href=\"/series/880\">Row Houses</a></span></li></ul></div>";
  const struct {
    const char* what;
    wxString page;
    wxString first;       // the first page's error
    const char* chapter;  // the start of the chapter page's error
  } cases[] = {
      {"today, no end of the text", unmarked(Cut(AO3WorkToday(1, 3), "<p>Text of chapter 1.</p>", stray)), no_end,
       no_end},
      {"early, no end of the text", unmarked(Cut(AO3Work(1), "<p>The only chapter.</p>", stray)), no_end, no_end},
      {"today, the page's blocks after it unmarked",
       WithoutEndMarker(Cut(Cut(AO3WorkToday(1, 3), "<p>Text of chapter 1.</p>", stray),
                            "<div id=\"work_endnotes\" class=\"end notes module\">", series + "<div>")),
       untrusted, untrusted},
      // A class word confirms no end: the afterword and a series block
      // without an id or a comment could be the story's.
      {"today, a one-shot's afterword unmarked",
       Cut(Cut(AO3WorkToday(1, 1),
               "<div id=\"work_endnotes\" class=\"end notes module\">\n  <h3 class=\"heading\">Notes:</h3>\n"
               "  <blockquote class=\"userstuff\"><p>Goodnight.</p></blockquote>\n</div>",
               series),
           "<!--/chapter-->", ""),
       untrusted, untrusted},
      {"no heading of the text", Cut(AO3WorkToday(1, 3), "Chapter Text</h3>", "Text</h3>"), "Cannot find contents!",
       "Cannot find contents! BB:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vxFicPart_AO3 first;
    EXPECT_FALSE(first.FirstFromString(c.page));
    EXPECT_EQ(first.GetErr(), c.first);
    vxFicPart_AO3 chapter(c.page);
    EXPECT_FALSE(chapter.IsValid());
    EXPECT_TRUE(chapter.GetErr().StartsWith(c.chapter)) << chapter.GetErr();
  }

  // A quote of the notes' own that never closes, or a close of their own
  // that nothing opened, in the last chapter's beginning or end notes: that
  // block says it could not be read and the part names it, and the others
  // are read; in the summary, which the part does not hold, it costs
  // nothing.
  const wxString italic = "<div style=\"font-style:italic\">";
  const wxString hello = "<p>Hello.</p>";
  const wxString unread = "<p>A note could not be read: its markup on the page is broken.</p>";
  const wxString all_read =
      italic + hello + "</div>\n<hr>\n" + kText + "\n<hr>\n" + italic + hello + "\n<hr>\n" + hello + "</div>\n";
  const wxString left_block = "<blockquote><p>A.</p></div><div class=\"module\"><p>B.</p></div></blockquote>";
  enum Where { kSummaryQuote, kBeginning, kEnd };
  const struct {
    const char* what;
    Where where;
    wxString notes;
    wxString text;
    std::vector<wxString> places;
  } notes_cases[] = {
      {"a quote that never closes in the end notes", kEnd, "<blockquote><p>Unclosed.</p>",
       italic + hello + "</div>\n<hr>\n" + kText + "\n<hr>\n" + italic + unread + "\n<hr>\n" + hello + "</div>\n",
       {"chapter 3, end notes"}},
      {"a stray quote close in the end notes", kEnd, "</blockquote><p>Cut.</p>",
       italic + hello + "</div>\n<hr>\n" + kText + "\n<hr>\n" + italic + unread + "\n<hr>\n" + hello + "</div>\n",
       {"chapter 3, end notes"}},
      {"a stray quote close in the beginning notes", kBeginning, "</blockquote><p>Cut.</p>",
       italic + unread + "</div>\n<hr>\n" + kText + "\n<hr>\n" + italic + hello + "\n<hr>\n" + hello + "</div>\n",
       {"chapter 3, beginning notes"}},
      {"a quote that never closes in the beginning notes", kBeginning, "<blockquote><p>Unclosed.</p>",
       italic + unread + "</div>\n<hr>\n" + kText + "\n<hr>\n" + italic + hello + "\n<hr>\n" + hello + "</div>\n",
       {"chapter 3, beginning notes"}},
      {"a quote that never closes in the summary", kSummaryQuote, "<blockquote><p>Unclosed.</p>", all_read, {}},
      {"a stray quote close in the summary", kSummaryQuote, "</blockquote><p>Cut.</p>", all_read, {}},
      // A quote of their own that leaves its block, then a block of a
      // module's class: refused, never read with what may be the page's.
      {"a quote leaving its block before a module's class in the beginning notes", kBeginning, left_block,
       italic + unread + "</div>\n<hr>\n" + kText + "\n<hr>\n" + italic + hello + "\n<hr>\n" + hello + "</div>\n",
       {"chapter 3, beginning notes"}},
      {"a quote leaving its block before a module's class in the summary", kSummaryQuote, left_block, all_read, {}},
  };
  for (const auto& c : notes_cases) {
    SCOPED_TRACE(c.what);
    wxString page = Today(3, 3, {kSummary, hello, kText});
    const wxString& after = c.where == kSummaryQuote ? kSummary : hello;
    const size_t at = page.find(after, c.where == kEnd ? page.find("<!--/main-->") : 0);
    ASSERT_NE(at, wxString::npos);
    page.insert(at + after.length(), c.notes);
    for (const bool marked : {true, false}) {
      SCOPED_TRACE(marked ? "with the end marker" : "without the end marker");
      vxFicPart_AO3 part(marked ? page : WithoutEndMarker(page));
      ASSERT_TRUE(part.IsValid()) << part.GetErr();
      EXPECT_EQ(part.GetText(), c.text);
      EXPECT_EQ(part.GetUnreadNotes(), c.places);
      EXPECT_EQ(part.GetNoteCount(), 3u);
    }
  }
}

// Page forms the archive serves every day, each changed in one place from
// a form above and read as a first page and, where it is one, as a chapter
// page: the work's notes after the associations list of a gift, a
// translation, an inspired work or a prompt fill; a series one-shot and a
// chapter without the text's end marker or end notes, whose text holds
// blocks in capitals; copies of the page's blocks inside the text; a broken
// note of the work's. Each part holds what the page holds, and nothing of
// the page's own markup.
TEST_F(AO3Nesting, PageFormsReadByWhatTheyAre) {
  const wxString hello = "<p>Hello.</p>";
  const Content content{kSummary, hello, kText};
  const wxString italic = "<div style=\"font-style:italic\">";
  const wxString unread = "<p>A note could not be read: its markup on the page is broken.</p>";
  const wxString today_heading = "<div class=\"notes module\">\n  <h3 class=\"heading\">Notes:</h3>\n";
  const wxString early_heading =
      "<div class=\"notes module\" role=\"complementary\"><h3 class=\"heading\">Notes:</h3>";
  const auto associations = [](const wxString& item) {
    return "<ul class=\"associations\">\n  <li>" + item + "</li>\n</ul>\n";
  };
  const wxString gift = associations("For <a href=\"/users/friend/gifts\">friend</a>.");
  const wxString translation = associations(
      "Translation into Espa&ntilde;ol available: <a href=\"/works/7001\">Faroles</a> by <a rel=\"author\" "
      "href=\"/users/t/pseuds/t\">t</a>");
  const wxString inspired =
      associations("Inspired by <a href=\"/works/7002\">Streets</a> by <a href=\"/users/s/pseuds/s\">s</a>.");
  const wxString prompt = associations(
      "In response to a prompt by <a href=\"/users/p/pseuds/p\">p</a> in the <a href=\"/collections/fills\">fills</a> "
      "collection.");
  const wxString series =
      "<div id=\"series\" class=\"series module\">\n  <h3 class=\"heading\">Series this work belongs to:</h3>\n"
      "  <ul><li><span class=\"series\"><a class=\"previous\" href=\"/works/6600\">&#8592; Previous Work</a> Part "
      "<strong>2</strong> of <a href=\"/series/880\">Row Houses</a> <a class=\"next\" href=\"/works/6602\">Next "
      "Work &#8594;</a></span></li></ul>\n</div>";
  const wxString work_endnotes =
      "<div id=\"work_endnotes\" class=\"end notes module\">\n  <h3 class=\"heading\">Notes:</h3>\n"
      "  <blockquote class=\"userstuff\"><p>Goodnight.</p></blockquote>\n</div>";
  const wxString capitals = "<p>A.</p><DIV CLASS=\"letter\"><p>B.</p></DIV ><p>C.</p>";
  const wxString copies =
      "<p>A.</p><div id=\"feedback\"><p>B.</p></div><!-- END work --><div id=\"chapter_9_endnotes\"><p>C.</p></div>"
      "<p>D.</p>";
  // Chapter 2 of 3 without the end marker or end notes: the chapter's
  // empty end group follows its text.
  const auto bare_chapter = [&](const wxString& text) {
    wxString page = Cut(AO3WorkToday(2, 3), "<p>Text of chapter 2.</p>", text);
    page = Cut(page, "  <!--/main-->\n</div>", "\n    <div class=\"chapter preface group\">\n    </div>\n</div>");
    return Cut(page, work_endnotes, "");
  };
  const struct {
    const char* what;
    wxString page;
    bool chapter_page;  // also read as a chapter page (one of several)
    wxString text;
    std::vector<wxString> places;
  } cases[] = {
      {"a gift's work notes, chapter 1", Cut(Today(1, 3, content), today_heading, today_heading + gift), true,
       Expected(kForms[5], content), {}},
      {"a gift's work notes, one chapter", Cut(Today(1, 1, content), today_heading, today_heading + gift), false,
       Expected(kForms[4], content), {}},
      {"a translation's work notes", Cut(Today(1, 1, content), today_heading, today_heading + translation), false,
       Expected(kForms[4], content), {}},
      {"an inspired work's notes, early form", Cut(Early(3, content), early_heading, early_heading + inspired), false,
       Expected(kForms[1], content), {}},
      {"a prompt fill's work notes and a jump link first",
       Cut(Today(1, 3, content), today_heading,
           today_heading + prompt + "<p class=\"jump\">(See the end of the work for more notes.)</p>"),
       true, Expected(kForms[5], content), {}},
      {"a series one-shot without the end marker or end notes",
       Cut(Cut(AO3WorkToday(1, 1), work_endnotes, series), "<!--/chapter-->", ""), true,
       "<div class=\"userstuff\"><p>The lamps were lit.</p></div>", {}},
      {"a chapter without marker or end notes, blocks in capitals", bare_chapter(capitals), true, capitals, {}},
      {"a chapter without marker or end notes, the page's blocks copied in it", bare_chapter(copies), true, copies,
       {}},
      {"copies of the page's blocks with the end marker",
       Cut(Today(2, 3, content), "<p>The story.</p>", copies), true,
       italic + hello + "</div>\n<hr>\n" + copies + "\n<hr>\n" + italic + hello + "</div>\n", {}},
      {"a work note's quote that never closes, chapter 1",
       Cut(Today(1, 3, content), today_heading + "    <blockquote class=\"userstuff\">\n      " + hello,
           today_heading + "    <blockquote class=\"userstuff\">\n      " + hello + "<blockquote><p>Open.</p>"),
       false, italic + unread + "\n<hr>\n" + hello + "</div>\n<hr>\n" + kText + "\n<hr>\n" + italic + hello + "</div>\n",
       {"the work's notes"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vxFicPart_AO3 first;
    ASSERT_TRUE(first.FirstFromString(c.page)) << first.GetErr();
    EXPECT_EQ(first.GetText(), c.text);
    EXPECT_EQ(first.GetUnreadNotes(), c.places);
    EXPECT_TRUE(Balanced(first.GetText())) << first.GetText();
    if (!c.chapter_page) continue;
    vxFicPart_AO3 chapter(c.page);
    ASSERT_TRUE(chapter.IsValid()) << chapter.GetErr();
    // A chapter page holds the chapter's own notes, not the work's.
    wxString text = first.GetText();
    if (text.StartsWith(italic + hello + "\n<hr>\n" + hello)) text.Replace(hello + "\n<hr>\n", "", false);
    EXPECT_EQ(chapter.GetText(), text);
  }
}

// The files written from each form, a gift's among them, hold the work's
// notes whole and are balanced, notes of their own markup and all.
TEST_F(AO3Nesting, WrittenFilesAreBalanced) {
  vxSkeletonFicPart skeleton;
  skeleton.main_header = "<html><body><h1><<#FIC_TITLE#>></h1><<#TEXT_FORM#>>";
  skeleton.item = "<div class=\"part\"><h2><<#FICPART_NAME#>></h2><<#FICPART_TEXT#>></div>";
  skeleton.item_separator = "<hr>";
  skeleton.main_footer = "</body></html>";
  const Content content{kSummary,
                        "<p>Note.</p><div class=\"notes module\"><blockquote><p>Quoted.</p></blockquote></div>",
                        "<p>The story.</p><div><p>A letter.</p></div>"};
  struct Fic {
    const char* what;
    std::vector<wxString> pages;
  };
  // A gift: the work's notes after the associations list.
  const auto gift = [](const wxString& page) {
    const wxString heading = "<div class=\"notes module\">\n  <h3 class=\"heading\">Notes:</h3>\n";
    return Cut(page, heading,
               heading + "<ul class=\"associations\"><li>For <a href=\"/users/friend/gifts\">friend</a>.</li></ul>\n");
  };
  const Fic fics[] = {
      {"early, one chapter", {Early(1, content)}},
      {"2020, one chapter", {Of2020(content)}},
      {"today, one chapter", {Today(1, 1, content)}},
      {"today, three chapters", {Today(1, 3, content), Today(2, 3, content), Today(3, 3, content)}},
      {"a gift, one chapter", {gift(Today(1, 1, content))}},
      {"a gift, three chapters", {gift(Today(1, 3, content)), Today(2, 3, content), Today(3, 3, content)}},
  };
  unsigned n = 0;
  for (const Fic& f : fics) {
    SCOPED_TRACE(f.what);
    // Each fic in a folder of its own: a file of another fic is kept.
    const wxString folder = wxString::Format("%s/fic%u", TempPath(), ++n);
    ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    vxFanfic fic(vxft_AO3);
    fic.SetSkeleton(&skeleton);
    ASSERT_TRUE(fic.DoPageOne(f.pages.front())) << fic.LastPageError();
    for (size_t i = 1; i < f.pages.size(); ++i) ASSERT_TRUE(fic.AddPage(f.pages[i])) << fic.LastPageError();
    ASSERT_TRUE(fic.SetFileBase("work", folder, 500));
    ASSERT_TRUE(fic.StartResult()) << fic.GetError();
    ASSERT_EQ(fic.GetFilecount(), 1u);
    ASSERT_TRUE(fic.WriteFile(1)) << fic.GetError();
    fic.FinishAfter();
    const std::string written = vxtest::ReadFileBytes((folder + "/work.html").ToStdString());
    EXPECT_NE(written.find("<p>A letter.</p>"), std::string::npos);
    // The work's notes whole, the associations list left to the page.
    EXPECT_NE(written.find("<div style=\"font-style:italic\">" + content.notes.ToStdString()), std::string::npos)
        << written;
    EXPECT_EQ(written.find("associations"), std::string::npos) << written;
    EXPECT_TRUE(Balanced(wxString::FromUTF8(written))) << written;
  }
}

// The older share link names the work whatever query or further path
// its address carries; an id of 0, or no work in it, fails the page.
TEST_F(AO3Nesting, ShareLinkAddresses) {
  const wxString share = "/works/5501\" data-text";
  const wxString asked = ao3con::AO3Base() + "/works/5501?view_adult=true";
  struct Case {
    const char* what;
    wxString address;   // what replaces "/works/5501" in the link
    const char* error;  // null: the page is of work 5501
  };
  const Case cases[] = {
      {"plain", "/works/5501", nullptr},
      {"a query", "/works/5501?ref=share&amp;x=1", nullptr},
      {"a trailing slash", "/works/5501/", nullptr},
      {"a chapter's address", "/works/5501/chapters/51", nullptr},
      {"an anchor", "/works/5501#main", nullptr},
      {"another work with a query", "/works/5502?ref=share",
       "The page is not of work 5501 asked for: its own links name work 5502!"},
      {"id 0 with a query", "/works/0?ref=share", "Problems with extracting fic id from Twitter link! The id is 0!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vxFicPart_AO3 part;
    std::unique_ptr<vxFicExtract_AO3> work =
        part.FirstFromString(Cut(AO3Work(1), share, c.address + "\" data-text"), asked);
    if (c.error) {
      EXPECT_FALSE(work);
      EXPECT_EQ(part.GetErr(), c.error);
    } else {
      ASSERT_TRUE(work) << part.GetErr();
      EXPECT_EQ(work->fic_id, 5501u);
    }
  }
}

// A page whose own links name no work fails the same whether a work was
// asked for or not: nothing shows it is another work's.
TEST_F(AO3Nesting, PageNamingNoWork) {
  wxString page = AO3WorkToday(1, 1);
  ASSERT_TRUE(page.Replace("\"/works/", "\"/stories/"));
  for (const wxString& asked : {wxString(), ao3con::AO3Base() + "/works/6601?view_adult=true"}) {
    SCOPED_TRACE(asked);
    vxFicPart_AO3 part;
    EXPECT_FALSE(part.FirstFromString(page, asked));
    EXPECT_EQ(part.GetErr(), "Cannot find the work's id: the page has neither the share link nor a link of the work!");
  }
}

}  // namespace
