// The AO3 work: blurbs of a whole listing page, fandom resolution through
// the catalogue, the blurb errors, the display and text forms and the
// record lines.
#include <gtest/gtest.h>

#include <wx/datetime.h>

#include <clocale>
#include <memory>

#include "ao3works_support.h"
#include "core/recordio.h"
#include "sites/ao3/ao3con.h"
#include "sites/ao3/ao3fanfic.h"
#include "sites/ao3/ao3ficextract.h"
#include "support/recordfile.h"
#include "support/tempdir.h"

namespace {

using ao3worktest::Blurbs;
using ao3worktest::ReplaceOnce;

class AO3Work : public ::testing::Test {
 protected:
  // Each test gets fresh blurbs cut from the works_p1.html fixture and its own catalogue; the
  // ASSERTs stop the test early if the page does not split into 20 blurbs or the catalogue has no
  // Naruto fandom.
  void SetUp() override {
    blurbs_ = Blurbs(ao3worktest::Fixture("works_p1.html"));
    ASSERT_EQ(blurbs_.size(), 20u);
    naruto_ = catalogue_.Fandom("Naruto");
    ASSERT_TRUE(naruto_);
  }
  // Parses blurb n with Naruto as the listing fandom. It uses EXPECT rather than ASSERT because
  // gtest allows fatal assertions only in void functions, so a failed parse is reported with its
  // parse error but the work is still returned.
  std::unique_ptr<vxAO3Fanfic> Parse(size_t n) {
    auto work = std::make_unique<vxAO3Fanfic>(catalogue_.Holder());
    EXPECT_TRUE(work->SetFromString(blurbs_[n], naruto_)) << work->GetParseError();
    return work;
  }

  // naruto_ and the other fandom pointers are taken from this catalogue, and work objects are
  // built on its Holder(), so it lives for the whole test.
  ao3worktest::ScopedCatalogue catalogue_;
  std::vector<wxString> blurbs_;
  const vxAO3_Category* naruto_ = nullptr;
};

// Blurb 0 fills every field, so it is read back through each getter in turn.
TEST_F(AO3Work, FullBlurb) {
  auto work = Parse(0);
  const wxString base = ao3con::AO3Base();
  EXPECT_TRUE(work->IsValid());
  EXPECT_EQ(work->GetID(), 1001u);
  EXPECT_EQ(work->GetUrl(), base + "/works/1001?view_adult=true");
  EXPECT_EQ(work->GetName(), "Sunset &amp; Road");  // HTML as the page has it
  EXPECT_EQ(work->GetAuthor(), "writer_one");
  EXPECT_EQ(work->MakeAuthorUrl(), base + "/users/writer_one/pseuds/writer_one");
  EXPECT_EQ(work->GetRating(), L'T');
  EXPECT_EQ(work->GetWarnflag(), L'W');
  EXPECT_EQ(work->GetOrientation(), L'S');
  EXPECT_TRUE(work->IsComplete());
  EXPECT_EQ(work->GetUpdates(), wxDateTime(3, wxDateTime::Mar, 2016));
  EXPECT_EQ(work->GetWarntag(), "DV");  // page order
  EXPECT_TRUE(work->TestWarntag('V'));
  EXPECT_FALSE(work->TestWarntag('R'));
  EXPECT_EQ(work->WarnToString(), "Violence, Character Death");  // fixed order
  EXPECT_EQ(work->GetRelationships(), "Uzumaki Naruto/Uchiha Sasuke");
  EXPECT_EQ(work->GetCharacters(), "Uzumaki Naruto, Uchiha Sasuke");
  EXPECT_EQ(work->GetExtraTags(), "Angst, Hurt/Comfort");
  EXPECT_EQ(work->GetSeriesIndex(), 2u);
  EXPECT_EQ(work->GetSeriesName(), "The Road Cycle");
  EXPECT_EQ(work->GetSeriesUrl(), base + "/series/777");
  // The page shows "1,234"; the thousands comma is dropped to give 1234.
  EXPECT_EQ(work->GetWordcount(), 1234u);
  EXPECT_EQ(work->GetChapterCount(), 3u);
  // Blurb 0 has "3/?" for chapters: 3 parts and -1 for the "?" estimate.
  EXPECT_EQ(work->GetEstimatedParts(), -1);
  // Read from the kudos link text ">1,005</a>".
  EXPECT_EQ(work->GetKudos(), 1005u);
  EXPECT_EQ(work->FandomCount(), 1u);
  EXPECT_EQ(work->GetFandom(0), "Naruto");
  // An index past FandomCount() gives an empty string rather than failing.
  EXPECT_EQ(work->GetFandom(1), "");
  EXPECT_EQ(work->GetDescription(), "\n<p>A long road.</p>\n");  // untrimmed for the filters
  // ProcessDescription trims the surrounding newlines and strips the paragraph tags, which leaves
  // "A long road.".
  work->ProcessDescription();
  EXPECT_EQ(work->GetDescription(), "A long road.");
}

// Blurbs 1 to 6 each carry one mix of letters. '_' stands for an unspecified value, and a 'W' flag
// with no warning tags (blurb 3) gives an empty warning word.
TEST_F(AO3Work, LettersWordsAndVariants) {
  struct Case {
    size_t blurb;
    wchar_t rating, warn, orient;
    const char* rating_word;
    const char* orient_word;
    const char* warn_word;
  };
  const Case cases[] = {
      {1, 'G', '_', 'G', "General", "Gen", "No Archive Warnings Apply"},
      {2, 'E', 'N', 'M', "Explicit", "Multi", "Creator Chose Not To Use Archive Warnings"},
      {3, 'M', 'W', 'H', "Mature", "Het", ""},
      {4, '_', '_', '_', "Unspecified", "Unspecified", "No Archive Warnings Apply"},
      {5, 'T', '_', 'F', "Teen", "FSlash", "No Archive Warnings Apply"},
      {6, 'T', 'W', 'O', "Teen", "Other", "Rape, Underage Sex"},
  };
  for (const Case& c : cases) {
    // Tags each failure with the blurb index so the failing row can be told apart.
    SCOPED_TRACE(c.blurb);
    auto work = Parse(c.blurb);
    EXPECT_EQ(work->GetRating(), c.rating);
    EXPECT_EQ(work->GetWarnflag(), c.warn);
    EXPECT_EQ(work->GetOrientation(), c.orient);
    EXPECT_EQ(work->RatingToString(), c.rating_word);
    EXPECT_EQ(work->OrientToString(), c.orient_word);
    EXPECT_EQ(work->WarnToString(), c.warn_word);
  }
}

// Blurb 1 has no author link, no kudos, a known estimate of 10 parts and no series.
TEST_F(AO3Work, AnonymousWithoutKudosAndKnownEstimate) {
  auto work = Parse(1);
  EXPECT_EQ(work->GetAuthor(), "Anonymous");
  EXPECT_EQ(work->MakeAuthorUrl(), "");
  EXPECT_EQ(work->GetKudos(), 0u);
  EXPECT_EQ(work->GetChapterCount(), 3u);
  EXPECT_EQ(work->GetEstimatedParts(), 10);
  // A series index of 0 marks a work outside any series, and the display HTML then leaves out the
  // "Series." line.
  EXPECT_EQ(work->GetSeriesIndex(), 0u);
  EXPECT_FALSE(work->IsComplete());
  EXPECT_EQ(work->GetUpdates(), wxDateTime(28, wxDateTime::Feb, 2019));
  EXPECT_EQ(work->ToDisplayHTML().Find("Series."), wxNOT_FOUND);
}

TEST_F(AO3Work, CrossoverFandomsResolveThroughTheCatalogue) {
  auto work = Parse(2);
  // Listing fandom first and not twice; the unknown one dropped; the
  // "&#x27;" link finds the apostrophe URL.
  ASSERT_EQ(work->FandomCount(), 3u);
  // FandomAt returns the catalogue's own category pointer, so identity with naruto_ shows the
  // fandom was resolved and not copied.
  EXPECT_EQ(work->FandomAt(0), naruto_);
  EXPECT_EQ(work->GetFandom(1), "Kuroko's Basket");
  EXPECT_EQ(work->GetFandom(2), "Harry Potter - J. K. Rowling");
  EXPECT_EQ(work->GetFandoms(), "Naruto, Kuroko's Basket, Harry Potter - J. K. Rowling");
  // A listing of another fandom lists that one first.
  vxAO3Fanfic other(catalogue_.Holder());
  // The same blurb parsed under another listing fandom puts that one first and keeps the others in
  // page order.
  ASSERT_TRUE(other.SetFromString(blurbs_[2], catalogue_.Fandom("Kuroko's Basket")));
  EXPECT_EQ(other.GetFandoms(), "Kuroko's Basket, Naruto, Harry Potter - J. K. Rowling");
}

// Each case swaps one piece of blurb 0 and expects the parse to fail with a given message.
// Messages ending in a space are prefixes that have detail appended.
TEST_F(AO3Work, BrokenBlurbsFailWithTheirMessage) {
  const wxString& good = blurbs_[0];
  struct Case {
    wxString from, to, message;
  };
  const Case cases[] = {
      {"<a href=\"/works/1001\">", "<a href=\"/works/x1\">", "Error in getting fic id : "},
      {"<a href=\"/works/1001\">", "<a href=\"/works/0\">", "Error in getting fic id : The id is 0!"},
      {"<a rel=\"author\"", "<a rol=\"author\"", "Could not get author!"},
      {"<h5 class", "<h6 class", "Cannot find fandoms!"},
      {"<span class=\"rating-teen rating\"", "<span class=\"rating-adult rating\"", "Rating unrecognized!"},
      {"<span class=\"rating-", "<span class=\"r-", "Cannot find rating!"},
      {"<span class=\"warning-", "<span class=\"w-", "Cannot find warning flag!"},
      {"<span class=\"warning-yes warnings\"", "<span class=\"warning-maybe warnings\"", "Warning flag unrecognized!"},
      {"<span class=\"category-", "<span class=\"c-", "Cannot find orientation!"},
      {"<span class=\"category-slash category\"", "<span class=\"category-odd category\"",
       "Orientation unrecognized!"},
      {"<span class=\"complete-", "<span class=\"x-", "Cannot find completion status!"},
      {"<p class=\"datetime\">", "<p class=\"time\">", "Cannot find date!"},
      {"03 Mar 2016", "03 Mär 2016", "Date Conversion failed!"},
      {">Major Character Death<", ">Minor Character Death<", "Unrecognized Warning! (Minor Character Death)"},
      {"<li class='freeforms'>", "<li class='fandoms'>", "Unrecognized Tag Type! (fandoms)"},
      {"Part <strong>2</strong>", "Part <strong>two</strong>", "Series index is wrong! "},
      {"<dt class=\"words\">Words:</dt>", "<dt class=\"words\">Wörter:</dt>", "Cannot find wordcount!"},
      {"<dd class=\"words\">1,234</dd>", "<dd class=\"words\">many</dd>", "Cannot extract wordcount! "},
      {"<dt class=\"chapters\">", "<dt class=\"parts\">", "Cannot find part count!"},
      {"<dd class=\"chapters\">3/?</dd>", "<dd class=\"chapters\">three/?</dd>", "Cannot extract part count! "},
      {"<dd class=\"chapters\">3/?</dd>", "<dd class=\"chapters\">3/ten</dd>", "Estimated part count is not a number!"},
      {"<dd class=\"chapters\">3/?</dd>", "<dd class=\"chapters\">3/-1</dd>", "Estimated part count is not a number!"},
      {">1,005</a>", ">lots</a>", "Kudos is not a number!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    vxAO3Fanfic work(catalogue_.Holder());
    // GetPError gives the short message, which must start with the expected text. GetParseError
    // gives a longer form that only has to contain it.
    EXPECT_FALSE(work.SetFromString(ReplaceOnce(good, c.from, c.to), naruto_));
    EXPECT_FALSE(work.IsValid());
    EXPECT_TRUE(work.GetPError().StartsWith(c.message)) << work.GetPError();
    EXPECT_NE(work.GetParseError().Find(c.message), wxNOT_FOUND) << work.GetParseError();
  }
  vxAO3Fanfic cut(catalogue_.Holder());
  // Cutting the blurb just before the title text stops the parse at the title step.
  EXPECT_FALSE(cut.SetFromString(good.Left(good.Find("Sunset")), naruto_));
  EXPECT_EQ(cut.GetPError(), "Could not extract title!");
  vxAO3Fanfic work(catalogue_.Holder());
  // A well-formed but impossible date fails the same way, and the long error names the method
  // where parsing stopped.
  EXPECT_FALSE(work.SetFromString(ReplaceOnce(good, "03 Mar 2016", "30 Feb 2016"), naruto_));
  EXPECT_EQ(work.GetPError(), "Date Conversion failed!");
  EXPECT_NE(work.GetParseError().Find("vxAO3Fanfic::ParseMiddle"), wxNOT_FOUND);
}

TEST_F(AO3Work, DatesReadWithEnglishMonthsUnderAnyLocale) {
  // The returned string may be overwritten by the next setlocale call, so it is copied before the
  // locale is changed.
  const char* old = std::setlocale(LC_TIME, nullptr);
  const std::string saved = old ? old : "C";
  // If the German locale is missing, setlocale returns null and the current locale stays, so the
  // test still checks the English month reading.
  std::setlocale(LC_TIME, "de_DE.UTF-8");  // may be missing; the English reading must hold either way
  auto work = Parse(3);
  EXPECT_EQ(work->GetUpdates(), wxDateTime(15, wxDateTime::Jul, 2018));
  // Restores the saved locale so later tests run under it; EXPECT failures do not return early, so
  // this line is always reached.
  std::setlocale(LC_TIME, saved.c_str());
}

TEST_F(AO3Work, DisplayAndTextForms) {
  auto work = Parse(0);
  work->ProcessDescription();
  // Each Find checks one fragment of the display HTML, using the date as DD-MM-YYYY and the
  // escaped title as the page has it.
  const wxString html = work->ToDisplayHTML();
  EXPECT_NE(html.Find("<br>\n<font color=\"green\">Naruto</font></td></tr>\n<tr><td><font color=\"green\">" +
                      work->GetUrl() + "</font><br>\nA long road.<br>\n"),
            wxNOT_FOUND)
      << html;
  EXPECT_NE(html.Find("<font color=cyan>Part 2 of the The Road Cycle Series.</font><br>\n"), wxNOT_FOUND);
  EXPECT_NE(html.Find("<font color=gray>Updated: 03-03-2016 - Rating: Teen - Orientation: Slash - Parts: 3 - "
                      "Words: 1234 - Kudos: 1005 - Complete</font>"),
            wxNOT_FOUND)
      << html;
  EXPECT_NE(html.Find("<br>\n<font color=olive size=2>Warnings: Violence, Character Death &nbsp;&mdash;&nbsp; "
                      "Characters: Uzumaki Naruto, Uchiha Sasuke &nbsp;&mdash;&nbsp; Pairings: Uzumaki "
                      "Naruto/Uchiha Sasuke</font>"),
            wxNOT_FOUND);
  EXPECT_NE(html.Find("<br>\n<font color=teal size=2>Tags : Angst, Hurt/Comfort</font>"), wxNOT_FOUND);
  EXPECT_TRUE(html.EndsWith("</td></tr>\n</table>"));

  // The plain text keeps the title's entity too, but puts "Complete" at the end of the last line
  // instead of in the stats line.
  const wxString text = work->ToText();
  EXPECT_EQ(text,
            "Sunset &amp; Road by writer_one\n" + work->GetUrl() +
                "\nA long road.\nPart 2 of the The Road Cycle Series.\n"
                "Updated: 03-03-2016 - Rating: Teen - Orientation: Slash - Parts: 3 - Words: 1234 - Kudos: 1005\n"
                "Warnings: Violence, Character Death - Characters: Uzumaki Naruto, Uchiha Sasuke\n"
                "Pairings: Uzumaki Naruto/Uchiha Sasuke - Tags: Angst, Hurt/Comfort - Complete\n");

  // A "yes warnings" work without tags shows no warnings piece; fandom
  // names are plain text and escaped for HTML.
  vxAO3Fanfic plain(catalogue_.Holder());
  // Blurb 3 has a 'W' flag without tags; the listing fandom's name holds "&", "," and ";".
  ASSERT_TRUE(plain.SetFromString(blurbs_[3], catalogue_.Fandom("Foo & Bar, Baz; Qux")));
  EXPECT_EQ(plain.ToDisplayHTML().Find("Warnings: "), wxNOT_FOUND);
  vxAO3Fanfic kuroko(catalogue_.Holder());
  ASSERT_TRUE(kuroko.SetFromString(blurbs_[2], naruto_));
  EXPECT_NE(kuroko.ToDisplayHTML().Find("Naruto, Kuroko's Basket, Harry Potter"), wxNOT_FOUND);
  // The listing fandom comes first, with its "&" escaped to "&amp;", followed by the page's
  // Naruto.
  EXPECT_NE(plain.ToDisplayHTML().Find("<font color=\"green\">Foo &amp; Bar, Baz; Qux, Naruto</font>"), wxNOT_FOUND)
      << plain.ToDisplayHTML();
}

TEST_F(AO3Work, ExtractCarriesTheWork) {
  auto work = Parse(0);
  // The test owns the extract through unique_ptr.
  std::unique_ptr<vxFicExtract> extract(work->GetExtract());
  ASSERT_TRUE(dynamic_cast<vxFicExtract_AO3*>(extract.get()));
  EXPECT_EQ(extract->fic_id, 1001u);
  EXPECT_EQ(extract->author_name, "writer_one");
  EXPECT_EQ(extract->part_count, 3u);
  EXPECT_TRUE(extract->completed);
  EXPECT_EQ(extract->FirstUrl(), ao3con::AO3Base() + "/works/1001?view_adult=true");
  // The title as text for the download's lines, record and file name; the
  // author link as the byline links it, a pseud's or none.
  EXPECT_EQ(extract->fic_title, "Sunset & Road");
  EXPECT_EQ(extract->MakeAuthlink(), ao3con::AO3Base() + "/users/writer_one/pseuds/writer_one");
  vxAO3Fanfic pseud(catalogue_.Holder());
  // Swapping the byline for a pseud link shows that the author name is the link text and the
  // author link keeps the pseud path.
  ASSERT_TRUE(pseud.SetFromString(ReplaceOnce(blurbs_[0], "/users/writer_one/pseuds/writer_one\">writer_one<",
                                              "/users/anafabula/pseuds/Alias\">Alias (anafabula)<"),
                                  naruto_))
      << pseud.GetParseError();
  std::unique_ptr<vxFicExtract> aliased(pseud.GetExtract());
  EXPECT_EQ(aliased->author_name, "Alias (anafabula)");
  EXPECT_EQ(aliased->MakeAuthlink(), ao3con::AO3Base() + "/users/anafabula/pseuds/Alias");
  // The work from Parse(1) is destroyed at the end of this statement, so the extract's fields are
  // checked after their source is gone.
  std::unique_ptr<vxFicExtract> anonymous(Parse(1)->GetExtract());
  EXPECT_EQ(anonymous->author_name, "Anonymous");
  EXPECT_EQ(anonymous->MakeAuthlink(), "");
}

TEST_F(AO3Work, RecordRoundTrip) {
  vxtest::ScopedTempDir dir;
  // A crossover whose fandom name holds "," and ";", anonymous, no kudos.
  vxAO3Fanfic work(catalogue_.Holder());
  // A crossover under a listing fandom whose name holds the record's own separators "," and ";".
  ASSERT_TRUE(work.SetFromString(blurbs_[2], catalogue_.Fandom("Foo & Bar, Baz; Qux")));
  ASSERT_TRUE(vxtest::WriteRecord(work, "work.dat"));
  vxAO3Fanfic back(catalogue_.Holder());
  wxString error;
  ASSERT_TRUE(vxtest::ReadRecord(back, "work.dat", &error)) << error;
  // The fandom order, with the listing fandom first, survives the write and read.
  EXPECT_EQ(back.GetFandoms(), "Foo & Bar, Baz; Qux, Naruto, Kuroko's Basket, Harry Potter - J. K. Rowling");
  EXPECT_EQ(back.FandomAt(0), work.FandomAt(0));
  EXPECT_EQ(back.ToText(), work.ToText());
  EXPECT_EQ(back.ToDisplayHTML(), work.ToDisplayHTML());
  EXPECT_EQ(back.GetEstimatedParts(), work.GetEstimatedParts());

  // The full blurb checks that the warning tag order, the -1 estimate, the series URL and the date
  // survive the record.
  auto full = Parse(0);
  ASSERT_TRUE(vxtest::WriteRecord(*full, "full.dat"));
  vxAO3Fanfic full_back(catalogue_.Holder());
  ASSERT_TRUE(vxtest::ReadRecord(full_back, "full.dat", &error)) << error;
  EXPECT_EQ(full_back.ToText(), full->ToText());
  EXPECT_EQ(full_back.GetWarntag(), "DV");
  EXPECT_EQ(full_back.GetSeriesUrl(), full->GetSeriesUrl());
  EXPECT_EQ(full_back.GetKudos(), 1005u);
  EXPECT_EQ(full_back.GetEstimatedParts(), -1);
  EXPECT_EQ(full_back.GetUpdates(), full->GetUpdates());

  // Anonymous: read with success, the reader keeps the note.
  auto anonymous = Parse(1);
  ASSERT_TRUE(vxtest::WriteRecord(*anonymous, "anon.dat"));
  vxAO3Fanfic anon_back(catalogue_.Holder());
  error.clear();
  ASSERT_TRUE(vxtest::ReadRecord(anon_back, "anon.dat", &error)) << error;
  // The read succeeds, yet the error string still carries the empty author link note.
  EXPECT_TRUE(error.StartsWith("The author link is empty!")) << error;
  EXPECT_EQ(anon_back.GetAuthor(), "Anonymous");
}

TEST_F(AO3Work, HandWrittenRecordErrors) {
  vxtest::ScopedTempDir dir;
  // Writes a good record, then each case replaces one line and expects the read to fail with the
  // message followed by " IN vxAO3Fanfic::Read".
  auto work = Parse(0);
  ASSERT_TRUE(vxtest::WriteRecord(*work, "good.dat"));
  const wxString good = wxString::FromUTF8(vxtest::ReadFileBytes("good.dat"));
  // Passing '\0' as the escape character turns off wxSplit's escaping, so backslashes in the lines
  // stay as written.
  wxArrayString lines = wxSplit(good, '\n', '\0');
  // lines: 0 frame, 1 name, 2 middle, 3 author, 4 counts, 5 series,
  // 6 fandoms, 7 letters, 8 characters, 9 relationships, 10 tags.
  struct Case {
    size_t line;
    wxString text;
    const char* message;
  };
  const Case cases[] = {
      {4, "x;03-03-16;1234;true", "The part count is invalid!"},
      {4, "3;13-45-16;1234;true", "Unable to convert the Updated Date field properly!"},
      {4, "3;03-03-16;many;true", "The word count is not valid!"},
      {4, "3;03-03-16;1234;perhaps", "The completed flag is not a boolean!"},
      {5, "two;The Road Cycle;x", "The series index is wrong!"},
      {6, "", "The categories are empty!"},
      {6, "Anime & Manga\\;Nope", "Unknown category!"},
      {7, "X;S;W;DV;-1;1005", "Rating is invalid!"},
      {7, "T;Q;W;DV;-1;1005", "Orientation is invalid!"},
      {7, "T;S;Y;DV;-1;1005", "Warn Flag is invalid!"},
      {7, "T;S;W;DX;-1;1005", "Warning tags not correct!"},
      {7, "T;S;W;DV;some;1005", "Estimated chaper count is not a number!"},
      {7, "T;S;W;DV;-1;-5", "The amount of kudos is invalid!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    wxArrayString bad = lines;
    bad[c.line] = c.text;
    // Joined back with the same separator and no escaping, then stored as UTF-8.
    ASSERT_TRUE(vxtest::WriteFileBytes("bad.dat", wxJoin(bad, '\n', '\0').utf8_string()));
    vxAO3Fanfic back(catalogue_.Holder());
    wxString error;
    EXPECT_FALSE(vxtest::ReadRecord(back, "bad.dat", &error));
    EXPECT_TRUE(error.StartsWith(wxString(c.message) + " IN vxAO3Fanfic::Read")) << error;
  }
  // Files cut short after the fandoms and after the tags lines.
  for (size_t keep : {6u, 9u}) {
    wxArrayString cut;
    for (size_t i = 0; i < keep; ++i) cut.Add(lines[i]);
    ASSERT_TRUE(vxtest::WriteFileBytes("cut.dat", wxJoin(cut, '\n', '\0').utf8_string()));
    vxAO3Fanfic back(catalogue_.Holder());
    wxString error;
    EXPECT_FALSE(vxtest::ReadRecord(back, "cut.dat", &error));
    EXPECT_FALSE(error.empty());
  }
}

// The catalogue is destroyed when the block closes, so reading afterwards has no category data to
// resolve the fandoms against.
TEST(AO3WorkNoCatalogue, ReadingWithoutCatalogueFails) {
  vxtest::ScopedTempDir dir;
  wxString written;
  {
    ao3worktest::ScopedCatalogue catalogue;
    const std::vector<wxString> blurbs = Blurbs(ao3worktest::Fixture("works_p1.html"));
    vxAO3Fanfic work(catalogue.Holder());
    ASSERT_TRUE(work.SetFromString(blurbs[0], catalogue.Fandom("Naruto")));
    ASSERT_TRUE(vxtest::WriteRecord(work, "work.dat"));
  }
  // Built without a catalogue holder, so the read must fail and name the missing AO3 category
  // data.
  vxAO3Fanfic back;
  wxString error;
  EXPECT_FALSE(vxtest::ReadRecord(back, "work.dat", &error));
  EXPECT_NE(error.Find("No AO3 category data"), wxNOT_FOUND) << error;
}

}  // namespace
