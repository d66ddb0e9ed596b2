/*
 * Checks how a result collection writes one HTML file per category through a skeleton. It also
 * covers discarded items, write failures, source bookkeeping, a save and reload of the results,
 * and the fallback to the global skeleton store. The `Output` fixture makes Love, Funny and a
 * default category, installs its own skeleton, and feeds one listing page per source. Romance gets
 * A (love), B (love funny) and C (plain), and Humor gets D (funny). Category files are indexed 0
 * for Love, 1 for Funny and 32 for the default.
 */
#include <gtest/gtest.h>

#include <wx/filename.h>

#include <memory>

#include "core/skeleton.h"
#include "core/utils.h"
#include "engine_testutil.h"

namespace engtest {
namespace {

class Output : public SiteTest {
 protected:
  void SetUp() override {
    SiteTest::SetUp();
    AddCategory("Love", "love");
    AddCategory("Funny", "funny");
    search.GetCategories()->SetUseDefault(true);
    skeleton.SetName("Own");
    skeleton.main_header = "<html><<#SITE_HEADER#>>";
    skeleton.header_below_links = "<!-- <<#RCATEG_NAME#>> -->";
    skeleton.category_header = "<h2><<#CAT_NAME#>> (<<#ITEM_RCOUNT#>> of <<#ITEM_COUNT#>>)</h2><ul>";
    skeleton.item = "<li><a href=\"<<#ITEM_URL#>>\"><<#ITEM_NAME#>></a> <<#ITEM_DESCRIPTION#>></li>";
    skeleton.item_separator = "<!-- sep -->";
    skeleton.category_footer = "</ul>";
    skeleton.main_footer = "</html>";
    search.MakeLocalSkeleton(&skeleton);
    Link();
    results.reset(new ResColl(&search));
    Feed(results->CreateItemCollection("Romance"),
         ListingPage(1, {{1, "A", "love"}, {2, "B", "love funny"}, {3, "C", "plain"}}));
    Feed(results->CreateItemCollection("Humor"), ListingPage(1, {{4, "D", "funny"}}));
  }
  // `n` receives a count from `AddPage` that no test reads.
  void Feed(Collection* c, const std::string& page) {
    unsigned long n = 0;
    ASSERT_TRUE(c->AddPage(page, n)) << c->GetError();
  }
  std::string File(unsigned k) {
    return vxtest::ReadFileBytes(search.GetCategories()->GetFullPath(k).ToStdString());
  }

  vxSkeletonMultiple skeleton;
  std::unique_ptr<ResColl> results;
};

TEST_F(Output, WritesSourcesWithItemsInTheCategoryThroughTheSkeleton) {
  ASSERT_TRUE(results->WriteToHTML(0)) << results->GetOutputError();
  // 2 is the number of Romance items in Love (A, B) and 3 all Romance items. The separator goes
  // between items, not after the last. Humor is absent since D has no love.
  EXPECT_EQ(File(0),
            "<html><h1>Engine : Love</h1>\n<!-- Love -->\n"
            "<h2>Romance (2 of 3)</h2><ul>\n"
            "<li><a href=\"/s/1\">A</a> love</li>\n<!-- sep -->\n"
            "<li><a href=\"/s/2\">B</a> love funny</li>\n</ul>\n</html>\n");
  ASSERT_TRUE(results->WriteToHTML(1));
  EXPECT_NE(File(1).find("<h2>Humor (1 of 1)</h2>"), std::string::npos);
  ASSERT_TRUE(results->WriteToHTML(32));
  // The default file holds only C; B is not here because it is claimed by both Love and Funny.
  EXPECT_NE(File(32).find("<h2>Romance (1 of 3)</h2><ul>\n<li><a href=\"/s/3\">C</a>"),
            std::string::npos);
  EXPECT_EQ(File(32).find("Humor"), std::string::npos);  // no item there: left out
}

TEST_F(Output, OverwritingReplacesTheWholeFileAndDiscardedItemsAreLeftOut) {
  const std::string path = search.GetCategories()->GetFullPath(0).ToStdString();
  ASSERT_TRUE(vxtest::WriteFileBytes(path, "old line 1\nold line 2\nold line 3\n"));
  // Arguments are source then item, as `GetItemID(0, 1)` returning B's id 2 shows. Source 2 does
  // not exist with two sources, so the second call fails.
  EXPECT_TRUE(results->SetDiscardValue(0, 0, true));
  EXPECT_FALSE(results->SetDiscardValue(2, 0, true));
  ASSERT_TRUE(results->WriteToHTML(0));
  EXPECT_EQ(File(0).find("old line"), std::string::npos);
  EXPECT_EQ(File(0).find("/s/1"), std::string::npos);
  EXPECT_NE(File(0).find("/s/2"), std::string::npos);
}

TEST_F(Output, FailuresAreReportedAndLeaveTheOldFile) {
  const std::string path = search.GetCategories()->GetFullPath(0).ToStdString();
  ASSERT_TRUE(vxtest::WriteFileBytes(path, "kept\n"));
  // A template the filler refuses: an unknown block name.
  search.GetLocalSkeleton()->item = "<<<&NO_SUCH_VALUE&>>>x<<&>>";
  // The filler fails before anything is written, so the old file is left byte for byte.
  EXPECT_FALSE(results->WriteToHTML(0));
  EXPECT_FALSE(results->GetOutputError().empty());
  EXPECT_EQ(vxtest::ReadFileBytes(path), "kept\n");

  // A folder that no longer exists.
  search.GetLocalSkeleton()->item = "<li><<#ITEM_NAME#>></li>";
  search.GetCategories()->SetBaseDir(TempPath() + "/gone");
  EXPECT_FALSE(results->WriteToHTML(0));
  EXPECT_FALSE(results->GetOutputError().empty());
  // Writing does not create a missing base folder.
  EXPECT_FALSE(wxFileName::DirExists(TempPath() + "/gone"));

  // A file that cannot be written: its name is taken by a folder (this
  // holds even for root, who may write into any folder).
  const std::string blocked = TempPath() + "/blocked";
  ASSERT_TRUE(wxFileName::Mkdir(blocked + "/Love.html", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
  search.GetCategories()->SetBaseDir(blocked);
  EXPECT_FALSE(results->WriteToHTML(0));
  EXPECT_FALSE(results->GetOutputError().empty());
  EXPECT_TRUE(wxFileName::DirExists(blocked + "/Love.html"));
}

TEST_F(Output, ItemReadsAndSourceBookkeeping) {
  EXPECT_EQ(results->GetCount(), 2u);
  EXPECT_EQ(results->GetItemID(0, 1), 2u);
  EXPECT_EQ(results->GetItemUrl(1, 0), "/s/4");
  EXPECT_EQ(results->GetItemDescription(0, 2), "plain");
  // The current index is that of the last collection created, Humor at 1.
  EXPECT_EQ(results->GetCurrentIndex(), 1u);
  EXPECT_EQ(results->PageTotal(), 1u);
  // Deleting the current source when it is last moves the index back.
  EXPECT_TRUE(results->DeleteAtIndex(1));
  EXPECT_EQ(results->GetCurrentIndex(), 0u);
  // Only one source is left, so index 1 is now out of range.
  EXPECT_FALSE(results->DeleteAtIndex(1));
  // Inserting at the end still moves the current index on.
  EXPECT_TRUE(results->InsertItem(new Collection()));
  EXPECT_EQ(results->GetCount(), 2u);
  EXPECT_EQ(results->GetCurrentIndex(), 1u);
  // A null collection is refused and leaves the count unchanged.
  EXPECT_FALSE(results->InsertItem(nullptr));
}

TEST_F(Output, SavedResultsReadBackAndDropTheIdStore) {
  {
    std::unique_ptr<wxTextFile> file(GetOpenFile("res.dat", true));
    ASSERT_TRUE(results->AddToFile(file.get()));
    ASSERT_TRUE(file->Write());
  }
  // Built with an id store, which loading from a file removes, as the check after `GetFromFile`
  // shows.
  ResColl back(&search, true);
  ASSERT_TRUE(back.GetIDStore());
  vxFileReader reader("res.dat");
  ASSERT_TRUE(reader.OpenFile());
  ASSERT_TRUE(back.GetFromFile(&reader)) << reader.errortext;
  EXPECT_EQ(back.GetIDStore(), nullptr);
  ASSERT_EQ(back.GetCount(), 2u);
  EXPECT_EQ(back.CollectionAt(0)->GetCount(), 3u);
  EXPECT_EQ(back.CollectionAt(1)->NameAtIndex(0), "D");
}

// A single-list site: the first source always, through store slot 0.
class SingleResColl : public ResColl {
 public:
  using ResColl::ResColl;
  bool WriteToHTML(unsigned k) override { return OutputPass(k, 0, true); }
  // Writes only the single skeleton's `main_header`, and fails when the params hold no single
  // skeleton.
  bool WriteHtmlHeader(vxHtmlParams* params) override {
    const vxSkeletonSingle* skeleton = params->Single();
    return skeleton && vxAddFilledLine(params, skeleton->main_header);
  }
};

TEST_F(Output, WithoutOwnSkeletonTheGlobalSlotOfTheSiteIsUsed) {
  // The global store is swapped for a fresh one and put back at the end. Only `EXPECT` checks come
  // before that, so the restore is always reached.
  std::unique_ptr<vxSkelCollection> previous = std::move(mainskelc);
  mainskelc = std::make_unique<vxSkelCollection>();
  vxSkelCollection& store = *mainskelc;
  vxSkeletonMultiple* ffn = store.AtIndexM(1);
  ffn->main_header = "[global]";
  ffn->category_header = "<<#CAT_NAME#>>:";
  ffn->item = "<<#ITEM_NAME#>>";
  ffn->category_footer = "";
  ffn->main_footer = "[end]";
  vxSkeletonSingle* single = store.AtIndexS(0);
  single->main_header = "[single]";
  single->category_header = "<<#CAT_NAME#>> has <<#ITEM_RCOUNT#>>";
  single->main_footer = "[end]";
  search.ClearLocalSkeleton();

  EXPECT_TRUE(results->WriteToHTML(1)) << results->GetOutputError();
  // Only Funny items appear (B, D). The empty `category_footer` and the missing site header in
  // this skeleton leave blank lines.
  EXPECT_EQ(File(1), "[global]\n\nRomance:\nB\n\nHumor:\nD\n\n[end]\n");

  // A single-list site writes its first source even with no item in k.
  SingleResColl google(&search);
  Feed(google.CreateItemCollection("Web"), ListingPage(1, {{9, "Z", "plain"}}));
  EXPECT_TRUE(google.WriteToHTML(0)) << google.GetOutputError();
  // Z is not in Love, so the count is 0, yet the source is written anyway.
  EXPECT_EQ(File(0), "[single]\nWeb has 0\n\n[end]\n");

  // No store and no own skeleton: reported, not written.
  mainskelc.reset();
  // With no store and the local skeleton cleared, no skeleton of the required kind is found, and
  // the error says so.
  EXPECT_FALSE(google.WriteToHTML(1));
  EXPECT_TRUE(google.GetOutputError().StartsWith("No skeleton of the right kind")) << google.GetOutputError();
  mainskelc = std::move(previous);
}

}  // namespace
}  // namespace engtest
