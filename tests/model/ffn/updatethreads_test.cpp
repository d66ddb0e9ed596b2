// The update's author check and new-story search against the loopback
// site, and the merge of their results into the saved results.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ffnitem_testsupport.h"
#include "ffnupdate/authorpages.h"
#include "ffnupdate/ffnbundle.h"
#include "ffnupdate/ffnnewres.h"
#include "ffnupdate/updatethreads.h"
#include "net/pauser.h"
#include "net/threads.h"
#include "sites/ffn/ffncatholder.h"
#include "sites/ffn/ffncatselect.h"
#include "sites/ffn/ffncategory.h"
#include "sites/ffn/ffnhost.h"
#include "sites/ffn/ffnitemcoll.h"
#include "sites/ffn/ffnrescoll.h"
#include "sites/ffn/ffnsearch.h"
#include "support/ffncatpages.h"
#include "support/freshprocess.h"
#include "support/loopback_server.h"
#include "support/progresswords.h"
#include "support/quicktimings.h"
#include "support/tempdir.h"

namespace {

using V = std::vector<std::string>;
const std::string kQuery = "?&srt=2&r=3&g1=2&len=0&lan=1&s=0&p=";

// A listing page of a category with story ids <first> - k for the
// fixture's five stories (newest first), published from `published` on.
std::string ListingPage(const std::string& name, unsigned long first, const std::string& header) {
  wxString text = ffncattest::FixtureW("listing_naruto_p1.html");
  text.Replace("</span>Naruto<div", "</span>" + name + "<div");
  const unsigned long ids[] = {1001, 1002, 1003, 1004, 1006};
  for (unsigned i = 0; i < 5; ++i)
    text.Replace(wxString::Format("/s/%lu/", ids[i]), wxString::Format("/s/%lu/", first - i));
  return ffnitemtest::WithHeader(text, header).ToStdString(wxConvUTF8);
}

// One row of an author page; updated 0: no "Updated:" date.
std::string AuthorRow(unsigned long id, long updated) {
  std::string row = "<div class='z-list mystories'><a class=stitle href=\"/s/" + std::to_string(id) +
                    "/1/T\"><img class='lazy cimage' src='x'>Story " + std::to_string(id) +
                    "</a><div class='z-indent z-padtop'>D<div class='z-padtop2 xgray'>B Three - Rated: T - English - "
                    "Chapters: 4 - Words: 9,999 - Reviews: 1 - Favs: 2";
  if (updated) row += " - Updated: <span data-xutime='" + std::to_string(updated) + "'>x</span>";
  return row + " - Published: <span data-xutime='1388664000'>1/2/2014</span></div></div></div>\n";
}

std::string AuthorPage(unsigned long id, const std::string& name, const std::string& rows) {
  std::string host = ffnsite::FFNBase().ToStdString();
  host = host.substr(host.find("//") + 2);
  return "<html><head><title>" + name + " | FanFiction</title><link rel=\"canonical\" href=\"//" + host + "/u/" +
         std::to_string(id) + "/x\"></head><body><div id='st_inside'>" + rows +
         "</div><div id=p_footer class=maxwidth></div></body></html>";
}

class UpdateThreads : public vxtest::TempDirTest {
 protected:
  bool Prepare() {
    setenv("VORLIX_FFN_BASE", server.BaseUrl().c_str(), 1);
    if (ffnsite::FFNBase() != wxString(server.BaseUrl())) return false;
    site = ffncattest::CatalogueSite();
    site["/book/"] = ffncattest::SectionPage(
        "Books", false, {{"/book/A-New/", "A New", "30"}, {"/book/B-Three/", "B Three", "60"}, {"/book/C-Grows/", "C Grows", "40"}});
    holder = std::make_shared<vxFFN_CatHolder>();
    EXPECT_TRUE(ffncattest::Download(*holder, site)) << holder->GetError();
    search = std::make_unique<vxFFNSearch>(holder, 0);
    ffnitemtest::PrepareSearch(*search, display);
    display.Record(vx_UPDATE_UPDATE_FIC);
    display.Record(vx_UPDATE_NEXTCAT_SIG);
    EXPECT_TRUE(search->SetSearchValues(5, 15, 0, 1, 0));
    for (const char* name : {"A New", "B Three", "C Grows"}) search->GetSelector()->AddCategory("book", name, true);
    wxString error;
    EXPECT_TRUE(search->ApplySelection(error)) << error;
    // Saved: B Three (2105 ..) and C Grows (3105 ..), as a run found them.
    results = std::make_unique<vxFFNResColl>(search.get());
    search->ResetIndex();
    while (search->NextIndex()) {
      vxFFNSCategory* cat = search->GetCurrCat();
      if (cat->GetName() == "A New") continue;
      const unsigned long first = cat->GetName() == "B Three" ? 2105 : 3105;
      EXPECT_TRUE(results->CreateItemCollection(ListingPage(cat->GetName().ToStdString(), first, "60 | Page 1"), cat, error))
          << error;
    }
    display.Pump();
    display.Clear();
    bundle.Borrow(search.get(), results.get(), wxDateTime(1, wxDateTime::Jan, 2000));

    for (const auto& type : {vx_DOWNL_START_EVENT, vx_DOWNL_END_EVENT, vx_DOWNL_PSTART_EVENT, vx_DOWNL_PEND_EVENT,
                             vx_DOWNL_PCOUNT_EVENT, vx_DOWNL_CATSTART_EVENT, vx_DOWNL_CATEND_EVENT,
                             vx_DOWNL_CATCOUNT_EVENT, vx_DOWNL_PHALT_EVENT, vx_DOWNL_EXITED_EVENT})
      progress.Record(type);
    params.pauser = &pauser;
    params.target = &progress;
    params.noautopause = true;
    return true;
  }
  template <class Thread>
  void Run(Thread* thread) {
    ASSERT_TRUE(thread->SetParams(&params));
    ASSERT_TRUE(thread->SetBundle(&bundle));
    ASSERT_EQ(thread->Run(), wxTHREAD_NO_ERROR);
    ASSERT_TRUE(progress.WaitForCount(vx_DOWNL_EXITED_EVENT, 1));
    display.Pump();
  }
  std::map<std::string, int> Fetches() const {
    std::map<std::string, int> out;
    for (const auto& r : server.Requests()) ++out[r.target];
    return out;
  }
  const vxFFNItem* Saved(unsigned n, unsigned i) const {
    return static_cast<const vxFFNItemCollectionCore*>(results->CollectionAt(n))->ItemAt(i);
  }
  std::vector<unsigned long> Ids(const vxFFNResColl& coll, unsigned n) const {
    std::vector<unsigned long> ids;
    const vxUrlItemCollection* list = coll.CollectionAt(n);
    for (unsigned i = 0; i < list->GetCount(); ++i) ids.push_back(list->IdAtIndex(i));
    return ids;
  }

  vxtest::QuickFetchTimings quick;
  vxtest::LoopbackServer server;
  vxtest::EventRecorder progress;
  ffnitemtest::Display display;
  vxNewPauser pauser{&progress};
  vxDownloadParams params;
  ffncattest::PageMap site;
  vxFFN_CatHolderPtr holder;
  std::unique_ptr<vxFFNSearch> search;
  std::unique_ptr<vxFFNResColl> results;
  vxFFN_UpdateBundle bundle;
};

TEST_F(UpdateThreads, AuthorCheckOutcomesOneFetchPerAuthor) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("UpdateThreads.AuthorCheckOutcomesOneFetchPerAuthor", {"VORLIX_FFN_BASE"}));
    return;
  }
  // Stories 2105..2101 and 3105..3101 are by authors 501, 502, 503, 504, 506.
  server.ServeBody("/u/501/Writer_One", AuthorPage(501, "Writer One", AuthorRow(2105, 1800000000)));
  server.ServeBody("/u/502/Autor", AuthorPage(502, "Autor Nuevo", AuthorRow(2104, 0) + AuthorRow(3104, 0)));
  server.ServeBody("/u/503/Trek_Fan", "<html><hr size=1 noshade>User is no longer an active member.</html>");
  server.Script("/u/504/Science_Writer", vxtest::LoopbackResponse::Status(500));
  server.ServeBody("/u/506/Ninja_Writer", AuthorPage(506, "Ninja Writer", AuthorRow(2101, 0) + AuthorRow(3101, 0)));
  Run(new vxAuthThread());

  auto fetches = Fetches();
  EXPECT_EQ(fetches["/u/501/Writer_One"], 1) << testing::PrintToString(fetches);
  EXPECT_EQ(fetches["/u/502/Autor"], 1);
  EXPECT_EQ(fetches["/u/503/Trek_Fan"], 1);
  EXPECT_EQ(fetches["/u/506/Ninja_Writer"], 1);
  // Saved list order: 2105 .. 2101, then 3105 .. 3101; 504 stays unchecked.
  EXPECT_EQ(display.Ints(vx_UPDATE_UPDATE_FIC), (std::vector<int>{0, 1, 2, 3, 2, 1, 2, 3}));
  EXPECT_EQ(Saved(0, 0)->GetUpdateStatus(), vxus_UPDATED);
  EXPECT_EQ(Saved(0, 0)->GetChapterCount(), 4u);
  EXPECT_EQ(Saved(0, 1)->GetAuthor(), "Autor Nuevo");
  EXPECT_EQ(Saved(0, 1)->GetWordcount(), 9999u);
  EXPECT_EQ(Saved(0, 2)->GetUpdateStatus(), vxus_MISSING);
  EXPECT_EQ(Saved(0, 3)->GetUpdateStatus(), vxus_NONE);
  EXPECT_EQ(Saved(0, 4)->GetUpdateStatus(), vxus_NONE);
  EXPECT_EQ(Saved(1, 0)->GetUpdateStatus(), vxus_MISSING);
  EXPECT_FALSE(bundle.GetAuthors()->MissingAuthor(504));
  EXPECT_TRUE(bundle.GetAuthors()->MissingAuthor(503));
  const V words = vxtest::ProgressWords(progress);
  ASSERT_GE(words.size(), 4u) << testing::PrintToString(words);
  EXPECT_EQ(words[0], "start");
  EXPECT_EQ(words[1], "cats 2");
  EXPECT_EQ(words[words.size() - 2], "end");
  EXPECT_EQ(display.Types().front(), vx_UPDATE_NEXTCAT_SIG);
}

TEST_F(UpdateThreads, AnAuthorPageThatDoesNotParseFailsTheRun) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("UpdateThreads.AnAuthorPageThatDoesNotParseFailsTheRun", {"VORLIX_FFN_BASE"}));
    return;
  }
  server.ServeBody("/u/501/Writer_One", AuthorPage(777, "Writer One", ""));
  Run(new vxAuthThread());
  EXPECT_EQ(vxtest::ProgressWords(progress),
            (V{"start", "cats 2", "cat B Three", "count 5", "page 1/5", "failed",
               "catend failed", "exit"}));
  EXPECT_EQ(Saved(0, 0)->GetUpdateStatus(), vxus_NONE);
}

TEST_F(UpdateThreads, NewStoriesStopAtTheSavedLimitAndMergeByCategory) {
  if (!Prepare()) {
    EXPECT_TRUE(vxtest::RunAgainFresh("UpdateThreads.NewStoriesStopAtTheSavedLimitAndMergeByCategory", {"VORLIX_FFN_BASE"}));
    return;
  }
  // A New is not in the saved results: both its pages are new.
  server.ServeBody("/book/A-New/" + kQuery + "1", ListingPage("A New", 1105, "30 | Page 1"));
  server.ServeBody("/book/A-New/" + kQuery + "2", ListingPage("A New", 1205, "30 | Page 2"));
  // B Three: two new stories, then the saved newest (2105).
  server.ServeBody("/book/B-Three/" + kQuery + "1", ListingPage("B Three", 2107, "60 | Page 1"));
  // C Grows: nothing new.
  server.ServeBody("/book/C-Grows/" + kQuery + "1", ListingPage("C Grows", 3105, "60 | Page 1"));
  Run(new vxFFNUpdateNewThread());

  const auto fetches = Fetches();
  EXPECT_EQ(fetches.size(), 4u);
  EXPECT_EQ(fetches.count("/book/B-Three/" + kQuery + "2"), 0u);
  vxFFN_NewResCollection* found = bundle.GetNewData();
  ASSERT_TRUE(found);
  ASSERT_EQ(found->NumSCats(), 3u);
  EXPECT_EQ(Ids(*found, 0).size(), 10u);
  EXPECT_EQ(Ids(*found, 1), (std::vector<unsigned long>{2107, 2106}));
  EXPECT_TRUE(Ids(*found, 2).empty());

  vxMergeNewResults(bundle);
  ASSERT_EQ(results->NumSCats(), 3u);
  EXPECT_EQ(results->GetCat(0)->GetName(), "A New");
  EXPECT_EQ(Ids(*results, 0).size(), 10u);
  EXPECT_EQ(Ids(*results, 1), (std::vector<unsigned long>{2107, 2106, 2105, 2104, 2103, 2102, 2101}));
  EXPECT_EQ(results->GetLimit(1), 2107u);
  EXPECT_EQ(results->GetLimit(2), 3105u);
  EXPECT_EQ(Ids(*results, 2).size(), 5u);

  // A second run over unchanged pages adds nothing.
  server.ClearRequests();
  progress.Clear();
  server.ServeBody("/book/A-New/" + kQuery + "1", ListingPage("A New", 1105, "30 | Page 1"));
  Run(new vxFFNUpdateNewThread());
  vxMergeNewResults(bundle);
  EXPECT_EQ(Ids(*results, 0).size(), 10u);
  EXPECT_EQ(Ids(*results, 1).size(), 7u);
  EXPECT_EQ(Ids(*results, 2).size(), 5u);
}

}  // namespace
