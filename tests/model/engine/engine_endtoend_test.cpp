/*
 * Drives the whole engine against a loopback server that serves three fixture listing pages, and
 * checks that a search saved to a file and reopened behaves exactly like the one built in code.
 * `NewSearch` builds the search and `Run` executes it on a download thread into a folder. `Run`
 * then writes the result files for categories 0, 1 and 32 and captures their bytes, the item names
 * in each category, and the display events. The single test runs twice into the same folder, once
 * before and once after a save and reopen. It requires both outcomes, and both saved files, to
 * match byte for byte.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include <wx/filename.h>

#include "core/skeleton.h"
#include "core/utils.h"
#include "engine_testutil.h"
#include "net/pauser.h"
#include "support/loopback_server.h"
#include "support/recordfile.h"

namespace engtest {
namespace {

// The whole engine over the fixture pages: fetch, parse, filter, sort,
// dispatch, write the result files, save the search and run it again from
// the saved file.
class EndToEnd : public vxtest::TempDirTest {
 protected:
  // The served paths carry the two source names that `NewSearch` adds; Romance gets two listing
  // pages and Humor one.
  void SetUp() override {
    vxtest::TempDirTest::SetUp();
    RegisterSite();
    Search::base_url = server.BaseUrl();
    ASSERT_TRUE(server.ServeFile("/Romance/1.html", vxtest::FixturePath("engine/romance_1.html")));
    ASSERT_TRUE(server.ServeFile("/Romance/2.html", vxtest::FixturePath("engine/romance_2.html")));
    ASSERT_TRUE(server.ServeFile("/Humor/1.html", vxtest::FixturePath("engine/humor_1.html")));
  }
  void TearDown() override {
    // Undoes the registration made in `SetUp`, so a later test does not find this search kind
    // still registered.
    UnregisterSearchKind(search_type);
    vxtest::TempDirTest::TearDown();
  }

  static Search* NewSearch() {
    auto* s = new Search();
    s->SetName("Weekend reading");
    s->SetDescription("Love and jokes");
    s->sources.Add("Romance");
    s->sources.Add("Humor");
    s->MakeEmpty();
    // Both maps point at the local map, so `@Funny@` in the categories and any reference from a
    // default-map filter are looked up there.
    s->GetLocalMap()->SetMapPtr(s->GetLocalMap());
    s->GetDefaultMap()->SetMapPtr(s->GetLocalMap());
    auto* noSpoil = new vxExpressionFilter();
    noSpoil->SetName("NoSpoil");
    noSpoil->SetFiltermapLink(s->GetLocalMap());
    noSpoil->FromString("~spoiler");
    // `pos` is shared by both `AddFilter` calls; the value they write back is never read.
    size_t pos = 0;
    s->GetDefaultMap()->AddFilter(noSpoil, pos);
    auto* funny = new vxExpressionFilter();
    funny->SetName("Funny");
    funny->SetFiltermapLink(s->GetLocalMap());
    funny->FromString("funny | laugh*");
    s->GetLocalMap()->AddFilter(funny, pos);
    // An item with love but matching `Funny` goes to Laughs only. With `SetUseDefault`, items no
    // category claims fall into the default category, named Other here, which `Run` reads as index
    // 32.
    s->GetCategories()->AddNewCategory("Love")->FromString("love & ~@Funny@");
    s->GetCategories()->AddNewCategory("Laughs")->FromString("@Funny@");
    s->GetCategories()->SetUseDefault(true);
    s->GetCategories()->SetName("Other");
    vxSkeletonMultiple skeleton;
    skeleton.SetName("Own");
    skeleton.main_header = "<html><head><title><<#SEARCH_NAME#>></title></head><body><<#SITE_HEADER#>>";
    skeleton.category_header = "<h2><<#CAT_NAME#>>: <<#ITEM_RCOUNT#>> of <<#CAT_TOTALCOUNT#>></h2><ol>";
    skeleton.item = "<li><a href=\"<<#ITEM_URL#>>\"><<#ITEM_NAME#>></a> <<#ITEM_DESCRIPTION#>></li>";
    skeleton.category_footer = "</ol>";
    skeleton.main_footer = "</body></html>";
    s->MakeLocalSkeleton(&skeleton);
    return s;
  }

  // Files are keyed by name alone, so the second run overwrites the first run's files on disk;
  // each `Outcome` keeps the bytes read right after its own run.
  struct Outcome {
    std::map<std::string, std::string> files;  // result files by name (one folder for both runs)
    std::vector<std::vector<std::string>> categories;  // item names per category
    std::vector<wxEventType> resultEvents;
  };

  // Names are verified before `CopyLoad` and before the thread starts, so a dangling filter
  // reference fails the test rather than the run.
  Outcome Run(vxSearchCore* s, const std::string& folder) {
    Outcome out;
    wxFileName::Mkdir(folder);
    s->GetCategories()->SetBaseDir(wxFileName::DirName(folder).GetFullPath());
    vxtest::EventRecorder display;
    display.Record(vx_RESLISTBOX_NEWCAT_EVENT);
    display.Record(vx_RESORG_PAGEDONE_EVENT);
    display.Record(vx_PARSER_ITEMSDONE_EVENT);
    vxtest::EventRecorder progress;
    progress.Record(vx_DOWNL_END_EVENT);
    progress.Record(vx_DOWNL_EXITED_EVENT);
    wxString error;
    EXPECT_TRUE(s->VerifyNames(error)) << error;
    s->CopyLoad();
    // The display handler is told whether the default category is used and how many categories
    // there are, so it can lay out its lists.
    s->SetResultHandler(&display, s->GetCategories()->UsesDefault(), s->GetCategories()->GetCount());
    ResColl results(s);
    vxNewPauser pauser(&progress);
    vxDownloadParams params;
    params.pauser = &pauser;
    params.target = &progress;
    auto* thread = new Thread();
    thread->SetParams(&params);
    thread->SetResultsStore(&results);
    EXPECT_EQ(thread->Run(), wxTHREAD_NO_ERROR);
    // The test blocks on the exited event instead of joining the thread; exactly one end event
    // must precede it.
    EXPECT_TRUE(progress.WaitForCount(vx_DOWNL_EXITED_EVENT, 1));
    EXPECT_EQ(progress.Count(vx_DOWNL_END_EVENT), 1u);
    // Queued display events are delivered only when pumped, so the event types are read after the
    // thread is done.
    display.Pump();
    out.resultEvents = display.Types();
    // Indices 0 and 1 are Love and Laughs; 32 selects the default category's file and its items.
    for (unsigned k : {0u, 1u, 32u}) {
      EXPECT_TRUE(results.WriteToHTML(k)) << results.GetOutputError();
      const wxString path = s->GetCategories()->GetFullPath(k);
      out.files[wxFileName(path).GetFullName().ToStdString()] =
          vxtest::ReadFileBytes(path.ToStdString());
      std::vector<std::string> names;
      for (unsigned n = 0; n < results.GetCount(); ++n) {
        const vxUrlItemCollection* c = results.CollectionAt(n);
        for (unsigned i = 0; i < c->GetCount(); ++i) {
          const auto* item = static_cast<const Collection*>(c)->ItemAt(i);
          // For 32, an item belongs if it carries no mark at all. Otherwise it needs mark `k`, so
          // one item may be listed under several categories.
          const bool in = k == 32 ? !item->marks.HasMark() : item->marks.IsMarked(k);
          if (in) names.push_back(item->GetName().ToStdString());
        }
      }
      out.categories.push_back(names);
    }
    return out;
  }


  vxtest::LoopbackServer server;
};

TEST_F(EndToEnd, TwoRunsOverTheSameFixturesAgreeAndTheSavedSearchIsStable) {
  std::unique_ptr<Search> first(NewSearch());
  const Outcome one = Run(first.get(), "out");
  ASSERT_TRUE(vxtest::WriteRecord(*first, "weekend.vss"));

  wxString error;
  std::unique_ptr<vxSearchCore> reopened(MakeSearchFromFile("weekend.vss", error));
  ASSERT_TRUE(reopened) << error;
  const Outcome two = Run(reopened.get(), "out");
  ASSERT_TRUE(vxtest::WriteRecord(*reopened, "again.vss"));

  EXPECT_EQ(one.categories, two.categories);
  // Comparing files between runs shows the reopened search writes the same bytes through its saved
  // skeleton and categories.
  EXPECT_EQ(one.files, two.files);
  EXPECT_EQ(one.resultEvents, two.resultEvents);
  // Saving the reopened search must reproduce the first save exactly, so loading loses and adds
  // nothing.
  EXPECT_EQ(vxtest::ReadFileBytes("weekend.vss"), vxtest::ReadFileBytes("again.vss"));

  // What the pages held, as the filters and categories sort it.
  using Names = std::vector<std::string>;
  EXPECT_EQ(one.categories[0], (Names{"Summer &amp; Love", "Letters"}));
  // The Joke appears twice because the same story (1002) is listed by both sources. Second Chances
  // lands here and not in Love because it matches `Funny`.
  EXPECT_EQ(one.categories[1], (Names{"The Joke", "Second Chances", "Pranks", "The Joke"}));
  EXPECT_EQ(one.categories[2], (Names{"Rain"}));
  // The number after "of" is per source: 6 for Romance and 2 for Humor, while the first number
  // counts only that source's items in Laughs.
  EXPECT_EQ(one.files.at("Laughs.html"),
            "<html><head><title>Weekend reading</title></head><body><h1>Weekend reading : "
            "Laughs</h1>\n\n"
            "<h2>Romance: 2 of 6</h2><ol>\n"
            "<li><a href=\"http://stories.test/s/1002\">The Joke</a> Funny and short.</li>\n\n"
            "<li><a href=\"http://stories.test/s/1005\">Second Chances</a> Love and laughter, "
            "funny at times.</li>\n</ol>\n"
            "<h2>Humor: 2 of 2</h2><ol>\n"
            "<li><a href=\"http://stories.test/s/2001\">Pranks</a> Funny business all round.</li>\n\n"
            "<li><a href=\"http://stories.test/s/1002\">The Joke</a> Funny and short.</li>\n"
            "</ol>\n</body></html>\n");
}

}  // namespace
}  // namespace engtest
