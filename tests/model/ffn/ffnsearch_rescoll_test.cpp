// The FFN result collection: one list per category whose first page parsed,
// the result file with its category links, saved results read back and
// re-linked to the catalogue.
#include <gtest/gtest.h>

#include <memory>

#include "core/ficextract.h"
#include "core/skeleton.h"
#include "support/ffncatpages.h"
#include "ffnitem_testsupport.h"
#include "filters/categories.h"
#include "net/threadevent.h"
#include "sites/ffn/ffncategory.h"
#include "sites/ffn/ffncatholder.h"
#include "sites/ffn/ffncatselect.h"
#include "sites/ffn/ffnhost.h"
#include "sites/ffn/ffnitemcoll.h"
#include "sites/ffn/ffnrescoll.h"
#include "sites/ffn/ffnsearch.h"
#include "support/recordfile.h"
#include "support/tempdir.h"

namespace {

// The Naruto fixture page shown as another category's page.
wxString PageOf(const wxString& name, bool stories) {
  wxString page = ffncattest::FixtureW("listing_naruto_p1.html");
  page.Replace("</span>Naruto<div", "</span>" + name + "<div");
  if (!stories) {
    // Only the story that is dropped stays.
    const auto entries = ffnitemtest::Entries(page);
    for (size_t i = 0; i < entries.size(); ++i)
      if (i != 4) page.Replace("<div class='z-list zhover zpointer" + entries[i] + "</div></div></div>", "");
  }
  return page;
}

class FFNResColl : public vxtest::TempDirTest {
 protected:
  void SetUp() override {
    vxtest::TempDirTest::SetUp();
    holder = ffncattest::BuildCatalogue();
    search = std::make_unique<vxFFNSearch>(holder, 0);
    ffnitemtest::PrepareSearch(*search, display);
    search->GetCategories()->SetName("All");
    search->GetCategories()->SetBaseDir(TempPath());
    for (const char* name : {"Bleach", "Cowboy Bebop", "Kino's Journey"})
      search->GetSelector()->AddCategory("anime", name, true);
    search->GetSelector()->AddCategory("book", "Alpha book", true);
    wxString apply_error;
    ASSERT_TRUE(search->ApplySelection(apply_error)) << apply_error;
    ASSERT_EQ(search->GetNumCats(), 4);
  }
  // Runs the four categories' first pages as the search thread does:
  // Cowboy Bebop's page shows another category.
  void Run(vxFFNResColl& results) {
    const wxString pages[4] = {PageOf("Bleach", true), PageOf("Naruto", true), PageOf("Kino's Journey", false),
                               PageOf("Alpha book", true)};
    const bool ok[4] = {true, false, true, true};
    search->ResetIndex();
    for (int i = 0; search->NextIndex(); ++i) {
      wxString error;
      EXPECT_EQ(results.CreateItemCollection(pages[i], search->GetCurrCat(), error), ok[i]) << i;
      if (!ok[i]) {
        EXPECT_TRUE(error.StartsWith("PARSING ERROR : Could not get names!")) << error;
      }
    }
  }
  ffnitemtest::Display display;
  vxFFN_CatHolderPtr holder;
  std::unique_ptr<vxFFNSearch> search;
};

TEST_F(FFNResColl, ListsOnlyForCategoriesWhoseFirstPageParsed) {
  vxFFNResColl results(search.get());
  wxString error;
  EXPECT_FALSE(results.CreateItemCollection(PageOf("Bleach", true), error));
  EXPECT_FALSE(results.CreateItemCollection(PageOf("Bleach", true), nullptr, error));
  EXPECT_FALSE(results.GoToFirst());
  Run(results);
  ASSERT_EQ(results.NumSCats(), 3u);
  EXPECT_EQ(results.GetCat(0)->GetName(), "Bleach");
  EXPECT_EQ(results.GetCat(1)->GetName(), "Kino's Journey");
  EXPECT_EQ(results.GetCat(2)->GetName(), "Alpha book");
  EXPECT_EQ(results.SCatIndex(), 2u);
  EXPECT_EQ(results.GetLimit(0), 1001u);
  EXPECT_EQ(results.GetLimit(1), 0u);
  // The display heard of all four, the failed one included.
  display.Pump();
  const auto headers = display.Headers();
  ASSERT_EQ(headers.size(), 4u);
  EXPECT_TRUE(headers[1].Contains(">Cowboy Bebop</a>"));
  EXPECT_EQ(display.PageIds().size(), 2u);

  // Later pages go to the current list.
  ASSERT_TRUE(results.AddPage(PageOf("Alpha book", true), error)) << error;
  EXPECT_EQ(results.CollectionAt(2)->GetCount(), 10u);
  EXPECT_FALSE(results.AddPage(PageOf("Bleach", true), error));
  EXPECT_TRUE(error.StartsWith("PARSING ERROR : Could not get names!"));

  std::unique_ptr<vxFicExtract> extract(results.GetFicExtract(0, 1));
  ASSERT_TRUE(extract);
  EXPECT_EQ(extract->fic_id, 1002u);
  EXPECT_EQ(results.GetFicExtract(1, 0), nullptr);
  // The download dialog's way in: through the base class, any row.
  vxResultCollection& any = results;
  std::unique_ptr<vxFicExtract> picked = any.MakeFicExtract(0, 1);
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->fic_id, 1002u);
  EXPECT_FALSE(any.MakeFicExtract(9, 0));

  EXPECT_TRUE(results.GoToFirst());
  EXPECT_TRUE(results.NextCategory());
  EXPECT_TRUE(results.NextCategory());
  EXPECT_FALSE(results.NextCategory());
}

TEST_F(FFNResColl, ResultFileLinksEveryListWithResults) {
  auto* skeleton = new vxSkeletonMultiple();
  skeleton->main_header = "<html>";
  skeleton->category_link = "<a href=\"<<#CATF_MAINLINK#>>\"><<#CAT_NAME#>></a> <<#CATF_PERCENT#>>";
  skeleton->category_link_separator = "|";
  skeleton->header_below_links = "<hr>";
  skeleton->category_header = "<h2><<#CAT_NAME#>> <<#ITEM_RCOUNT#>>/<<#CAT_TOTALCOUNT#>></h2>";
  skeleton->item = "<p><<#ITEM_ID#>> <<#ITEMF_RATING#>></p>";
  skeleton->item_separator = "<br>";
  skeleton->category_footer = "</h2end>";
  skeleton->main_footer = "</html>";
  search->MakeLocalSkeleton(skeleton);
  delete skeleton;

  vxFFNResColl results(search.get());
  Run(results);
  ASSERT_TRUE(results.WriteToHTML(vxCategories::DEFCAT)) << results.GetOutputError();
  const std::string html = vxtest::ReadFileBytes(search->GetCategories()->GetFullPath(vxCategories::DEFCAT).ToStdString());
  const std::string bleach = holder->FindCatFromFinder(results.GetCat(0)->MakeFinder())->GetUrl().ToStdString();
  const std::string alpha = results.GetCat(2)->GetUrl().ToStdString();
  std::string stories;
  for (const char* s : {"1001 K+", "1002 T", "1003 M", "1004 T", "1006 T"})
    stories += std::string(stories.empty() ? "" : "<br>\n") + "<p>" + s + "</p>\n";
  EXPECT_EQ(html, "<html>\n"
                  "<a href=\"" + bleach + "\">Bleach</a> 83.33%\n"
                  "| <a href=\"" + alpha + "\">Alpha book</a> 83.33%\n"
                  "<hr>\n"
                  "<h2>Bleach 5/6</h2>\n" + stories + "</h2end>\n"
                  "<h2>Alpha book 5/6</h2>\n" + stories + "</h2end>\n"
                  "</html>\n");
}

TEST_F(FFNResColl, ResultFileThroughTheStoreSkeleton) {
  // No own skeleton: the store's FanFiction results skeleton writes the file.
  ASSERT_TRUE(vxtest::CopyDataFile("htmlskel.dat"));
  LoadSkeletons();
  ASSERT_NE(mainskelc, nullptr);
  vxFFNResColl results(search.get());
  Run(results);
  const bool written = results.WriteToHTML(vxCategories::DEFCAT);
  mainskelc.reset();
  ASSERT_TRUE(written) << results.GetOutputError();
  const wxString html = wxString::FromUTF8(
      vxtest::ReadFileBytes(search->GetCategories()->GetFullPath(vxCategories::DEFCAT).ToStdString()));
  const wxString base = ffnsite::FFNBase();
  const wxString alpha = results.GetCat(2)->GetUrl();
  const wxString expected_parts[] = {
      "<title>" + search->GetName() + " : All</title>\n",
      "<p class=\"links\">Categories:\n\n<a href=\"#Bleach\">Bleach</a> (5)\n"
      "| <a href=\"#Alpha book\">Alpha book</a> (5)\n</p>\n<hr>\n",
      "<h2><a name=\"Alpha book\"></a><a href=\"" + alpha + "\">Alpha book</a></h2>\n"
      "<p class=\"count\">5 stories (83.33% of 6 found)</p>\n",
      "<div class=\"story\"><a href=\"" + base + "/s/1001/1/Tom-and-Jerry-s-Day\"><b>Tom &amp; Jerry&#39;s Day</b></a> by "
      "<a href=\"" + base + "/u/501/\">Writer One</a><br>\n"
      "A &quot;tale&quot; of caf&eacute;s &amp; <b>bold</b> moves.<br>\n"
      "<span class=\"info\">Rated: K+ - English - Romance/Sci-Fi  - Chapters: 3 - Words: 1234 - Favs: 7 - Updated: "
      "01-02-2015 - Published: 01-02-2014 - Harry P., Hermione G. - Complete</span></div>\n<hr class=\"thin\">\n",
      "<div class=\"story\"><a href=\"" + base + "/s/1002/1/Sin-Genero\"><b>Sin G&eacute;nero</b></a> by "
      "<a href=\"" + base + "/u/502/\">Autor</a><br>\nUna historia.<br>\n"
      "<span class=\"info\">Rated: T - Spanish - Chapters: 12 - Words: 45678 - Favs: 1200 - Published: "
      "07-14-2017</span></div>\n",
  };
  for (const wxString& part : expected_parts) EXPECT_TRUE(html.Contains(part)) << part << "\n---\n" << html;
  // Every placeholder and block of the starter FFN skeleton is filled from
  // the search's, the lists' and the stories' own values: none is left raw.
  EXPECT_EQ(html.Find("<<"), wxNOT_FOUND) << html;
  // The failed category and the one without stories write nothing.
  EXPECT_FALSE(html.Contains("Cowboy Bebop"));
  EXPECT_FALSE(html.Contains("Kino"));
  EXPECT_TRUE(html.EndsWith("</body>\n</html>\n"));
}

TEST_F(FFNResColl, SavedResultsReadBackAndRelink) {
  vxFFNResColl results(search.get());
  Run(results);
  ASSERT_TRUE(vxtest::WriteRecord(results, "r.txt"));

  wxString error;
  {
    // No catalogue loaded: the search stays unbound and the results do not
    // read, with a message instead of an assertion.
    vxFFNSearch unbound(nullptr, 0);
    EXPECT_FALSE(unbound.IsValid());
    auto empty = std::make_shared<vxFFN_CatHolder>();
    vxFFNSearch unbound2(empty, 0);
    EXPECT_FALSE(unbound2.IsValid());
    ASSERT_TRUE(unbound.MakeEmpty());
    vxFFNResColl orphan(&unbound);
    EXPECT_FALSE(vxtest::ReadRecord(orphan, "r.txt", &error));
    EXPECT_TRUE(error.Contains("No FFN category catalogue is loaded")) << error;
    orphan.SetCatLinks(empty);
    EXPECT_FALSE(vxtest::ReadRecord(orphan, "r.txt", &error));
    EXPECT_TRUE(error.Contains("No FFN category catalogue is loaded")) << error;
  }
  vxFFNResColl back(search.get());

  ASSERT_TRUE(back.SetCatLinks(holder));
  ASSERT_TRUE(vxtest::ReadRecord(back, "r.txt", &error)) << error;
  ASSERT_EQ(back.NumSCats(), 3u);
  for (unsigned n = 0; n < 3; ++n) {
    EXPECT_EQ(back.GetCat(n), results.GetCat(n));
    EXPECT_EQ(back.GetLimit(n), results.GetLimit(n));
    EXPECT_EQ(back.CollectionAt(n)->GetCount(), results.CollectionAt(n)->GetCount());
    for (unsigned i = 0; i < back.CollectionAt(n)->GetCount(); ++i) {
      EXPECT_EQ(back.CollectionAt(n)->IdAtIndex(i), results.CollectionAt(n)->IdAtIndex(i));
      EXPECT_EQ(static_cast<vxFFNItemCollection*>(back.CollectionAt(n))->ItemAt(i)->GetCatLink(), back.GetCat(n));
    }
  }

  // Every field of every story and list survives: written again, the
  // record is the same text, but for the blank the listing leaves after the
  // genres (record fields read back trimmed).
  ASSERT_TRUE(vxtest::WriteRecord(back, "r_again.txt"));
  wxString first = wxString::FromUTF8(vxtest::ReadFileBytes("r.txt"));
  EXPECT_GT(first.Replace(" ;", ";"), 0u);
  EXPECT_EQ(wxString::FromUTF8(vxtest::ReadFileBytes("r_again.txt")), first);

  // A category gone from the catalogue: its list is dropped, the rest keep
  // their order.
  wxString text = wxString::FromUTF8(vxtest::ReadFileBytes("r.txt"));
  const wxString finder = results.GetCat(1)->MakeFinder();
  ASSERT_TRUE(text.Replace("\n" + finder + "\n", "\nfalse;anime;Gone\n") == 1);
  vxtest::WriteFileBytes("r2.txt", text.ToStdString(wxConvUTF8));
  vxFFNResColl dropped(search.get());
  dropped.SetCatLinks(holder);
  ASSERT_TRUE(vxtest::ReadRecord(dropped, "r2.txt", &error)) << error;
  ASSERT_EQ(dropped.NumSCats(), 2u);
  EXPECT_EQ(dropped.GetCat(0)->GetName(), "Bleach");
  EXPECT_EQ(dropped.GetCat(1)->GetName(), "Alpha book");
}

}  // namespace
