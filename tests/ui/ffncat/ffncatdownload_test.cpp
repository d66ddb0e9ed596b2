// The FFN catalogue download window against the loopback server standing in
// for the site: the menu command and one window at a time, a first and a
// second download, missing crossover lists, a cut page, a site that gives
// no answer or refuses, a stop, a refused start, closing and quitting during
// a run, and a closed window opened again while its run still stops.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/weakref.h>

#include <memory>
#include <string>
#include <vector>

#include "app/initend.h"
#include "app/ui/vorlixframe.h"
#include "core/globalsettings.h"
#include "net/pageretriever.h"
#include "net/threadevent.h"
#include "net/ui/progresspanels.h"
#include "sites/ffn/ffncatholder.h"
#include "sites/ffn/ffncatmanager.h"
#include "sites/ffn/ui/ffncatdownload.h"
#include "support/closedrun.h"
#include "support/ffncatpages.h"
#include "support/endnoticewatch.h"
#include "support/guiwait.h"
#include "support/layoutcheck.h"
#include "support/loopback_server.h"
#include "support/msgrecorder.h"
#include "support/proxyenv.h"
#include "support/quicktimings.h"
#include "support/recordfile.h"
#include "support/resumedrun.h"
#include "support/startagain.h"
#include "support/startquit.h"
#include "support/tempdir.h"
#include "support/tinyproxy.h"

namespace {

using Paths = std::vector<std::string>;

const char* const kWords[] = {"anime", "book", "cartoon", "comic", "game", "misc", "movie", "play", "tv"};

Paths SectionPaths() {
  Paths paths;
  for (const char* w : kWords) paths.push_back(std::string("/") + w + "/");
  for (const char* w : kWords) paths.push_back(std::string("/crossovers/") + w + "/");
  return paths;
}

// The crossover list pages in catalogue order; the cartoon crossover
// section has no holders.
Paths ListPaths() {
  Paths paths = {"/crossovers/Bleach/1630/", "/crossovers/Naruto/1402/", "/crossovers/naruto/1999/",
                 "/crossovers/Say-Hi-Club/2100/", "/crossovers/Harry-Potter/224/"};
  for (int s = 3; s < 9; ++s)
    paths.push_back(std::string("/crossovers/Only-") + kWords[s] + "/" + std::to_string(5000 + s) + "/");
  return paths;
}

vxtest::LoopbackServer& Site() { return ffncattest::FFNSite(); }

vxFFN_CatManager* Manager() { return ffn_catorganizer::main_manager.get(); }

class FFNCatDownload : public vxtest::StartQuitTest {
 protected:
  void SetUp() override {
    Site();
    StartQuitTest::SetUp();
    previous_log = wxLog::SetActiveTarget(new wxLogStderr);
    ffncattest::ServePages(Site(), ffncattest::CatalogueSite());
    Site().ClearRequests();
    ASSERT_TRUE(vxtest::CopyDataFile("html_entities.dat"));
  }
  void TearDown() override {
    vxtest::CloseAll(windows);
    if (Manager() != nullptr) WriteAtFinish();
    vxtest::PumpEvents();
    // Standing answers back as the catalogue site serves them.
    ffncattest::ServePages(Site(), ffncattest::CatalogueSite());
    StartQuitTest::TearDown();
    delete wxLog::SetActiveTarget(previous_log != nullptr ? previous_log : new wxLogStderr);
  }

  // Start-up with the current catalogue in "ffnscat.dat".
  void StartWithOldCatalogue() {
    std::unique_ptr<vxFFN_CatHolder> old = ffncattest::BuildCatalogue();
    ASSERT_TRUE(vxtest::WriteRecord(*old, "ffnscat.dat"));
    ASSERT_TRUE(LoadAtStart());
    ASSERT_TRUE(Manager()->GetHolder());
  }

  vxFFNCatDownloadStatus* OpenWindow() {
    if (!parent) {
      parent = new wxFrame(nullptr, wxID_ANY, "host");
      windows.emplace_back(parent);
    }
    auto* window = new vxFFNCatDownloadStatus(parent, vxID_FFNCATDOWNLOAD, Manager());
    window->Show();
    windows.emplace_back(window);
    return window;
  }

  static void Start(vxFFNCatDownloadStatus* window) {
    vxtest::SendCommand(window->GetPanel(), vxID_PP_STARTSTOP, wxEVT_BUTTON);
  }
  static bool Ended(vxFFNCatDownloadStatus* window) {
    return !window->RunActive() && !window->GetPanel()->InProgress() &&
           window->GetPanel()->GetStatus() != vxp_STARTING;
  }
  static Paths Requested() {
    Paths paths;
    for (const auto& r : Site().Requests()) paths.push_back(r.target);
    return paths;
  }

  vxtest::QuickFetchTimings quick;
  wxLog* previous_log = nullptr;
  wxFrame* parent = nullptr;
  std::vector<wxWeakRef<wxWindow>> windows;
};

TEST_F(FFNCatDownload, FirstDownloadFromTheMenuFetchesEveryPageAndLetsNewFFNSearchOpen) {
  vxtest::MessageRecorder messages;
  ASSERT_TRUE(LoadAtStart());  // no "ffnscat.dat": no catalogue
  EXPECT_FALSE(Manager()->GetHolder());
  wxWeakRef<VorlixFrame> frame(new VorlixFrame(nullptr, -1));
  frame->Show();
  messages.Clear();
  vxtest::SendCommand(frame, vxID_NEWFFN);  // says the catalogue comes first
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Messages()[0].caption, "No Category Data!");
  EXPECT_EQ(frame->GetNotebook()->GetPageCount(), 0u);
  vxtest::SendCommand(frame, vxID_FFNCATEGORIES);
  vxtest::SendCommand(frame, vxID_FFNCATEGORIES);  // raises the open window
  std::vector<vxFFNCatDownloadStatus*> opened;
  for (wxWindow* child : frame->GetChildren())
    if (auto* w = dynamic_cast<vxFFNCatDownloadStatus*>(child)) opened.push_back(w);
  ASSERT_EQ(opened.size(), 1u);
  vxFFNCatDownloadStatus* window = opened[0];
  EXPECT_EQ(window->GetId(), 6229);
  EXPECT_EQ(window->GetTitle(), "FanFiction.Net Category Data downloader");
  EXPECT_EQ(window->GetName(), "vxFFNCatDownloadStatus");
  EXPECT_EQ(window->GetPanel()->GetName(), "vxMultiProgressPanel");
  EXPECT_EQ(window->GetClientSize().GetWidth(), 750);
  EXPECT_EQ(window->GetPanel()->GetStatusText(), "NOT STARTED");
  EXPECT_TRUE(Site().Requests().empty());  // nothing runs before Start

  Start(window);
  ASSERT_TRUE(vxtest::WaitFor([&] { return Ended(window); }));
  EXPECT_EQ(window->GetPanel()->GetStatusText(), "DONE");
  Paths want = SectionPaths();
  for (const std::string& p : ListPaths()) want.push_back(p);
  EXPECT_EQ(Requested(), want);
  vxFFN_CatHolderPtr fresh = Manager()->GetHolder();
  ASSERT_TRUE(fresh);
  EXPECT_TRUE(fresh->CrossIsComplete());
  EXPECT_FALSE(Manager()->HasNewHolder());
  // The holder whose page shows "No Crossovers" has an empty list.
  const int club = fresh->GetCrossSection(0)->FindByName("Say \"Hi\" Club");
  ASSERT_GE(club, 0);
  ASSERT_NE(fresh->GetCrossList(0, static_cast<unsigned long>(club)), nullptr);
  EXPECT_EQ(fresh->GetCrossList(0, static_cast<unsigned long>(club))->GetCount(), 0u);
  EXPECT_EQ(window->GetPanel()->CategoryGauge()->GetBarValue(), 11);
  messages.Clear();
  vxtest::SendCommand(frame, vxID_NEWFFN);
  EXPECT_EQ(messages.Count(), 0u);
  EXPECT_EQ(frame->GetNotebook()->GetPageCount(), 1u);

  vxtest::SendCommand(frame, wxID_EXIT);
  ASSERT_TRUE(vxtest::WaitFor([&] { return !frame; }));
  ASSERT_TRUE(vxtest::WriteRecord(*fresh, "expected.dat"));
  EXPECT_EQ(vxtest::ReadFileBytes("ffnscat.dat"), vxtest::ReadFileBytes("expected.dat"));
  for (const auto& m : messages.Messages()) EXPECT_NE(m.caption, "File Error!") << m.text;
}

TEST_F(FFNCatDownload, SecondDownloadTakesUnchangedListsOverAndResetsItsSkipFlags) {
  StartWithOldCatalogue();
  vxFFN_CatHolderPtr old = Manager()->GetHolder();
  vxFFNCatDownloadStatus* window = OpenWindow();
  Start(window);
  ASSERT_TRUE(vxtest::WaitFor([&] { return Ended(window); }));
  EXPECT_EQ(window->GetPanel()->GetStatusText(), "DONE");
  // Only the holders of 100 stories or more are fetched again.
  Paths want = SectionPaths();
  want.push_back("/crossovers/Bleach/1630/");
  want.push_back("/crossovers/Naruto/1402/");
  EXPECT_EQ(Requested(), want);
  vxFFN_CatHolderPtr fresh = Manager()->GetHolder();
  ASSERT_NE(fresh, old);
  EXPECT_TRUE(fresh->CrossIsComplete());
  std::unique_ptr<wxArrayString> taken(fresh->GetCatNames(0, true, 1));  // Harry Potter's list
  std::unique_ptr<wxArrayString> was(old->GetCatNames(0, true, 1));
  ASSERT_TRUE(taken && was);
  EXPECT_EQ(*taken, *was);
  EXPECT_GT(taken->GetCount(), 0u);

  // The first run left missing pages skipped for its crossover lists; a
  // missing section page of the next run still fails it.
  Site().ClearRequests();
  Site().Script("/comic/", vxtest::LoopbackResponse::Status(404));
  Start(window);
  ASSERT_TRUE(vxtest::WaitFor([&] { return Ended(window); }));
  EXPECT_EQ(window->GetPanel()->GetStatusText(), "FAILED");
  EXPECT_EQ(Requested(), (Paths{"/anime/", "/book/", "/cartoon/", "/comic/"}));
  EXPECT_EQ(Manager()->GetHolder(), fresh);
  EXPECT_FALSE(Manager()->HasNewHolder());
}

TEST_F(FFNCatDownload, MissingListPagesGiveEmptyListsAndACutPageIsFetchedAgain) {
  ASSERT_TRUE(LoadAtStart());
  Site().Script("/crossovers/Harry-Potter/224/", vxtest::LoopbackResponse::Status(404));
  std::string cut = ffncattest::CatalogueSite()["/game/"];
  cut.erase(cut.find("<div id=p_footer "));
  Site().Queue("/game/", vxtest::LoopbackResponse::Page(cut));
  vxFFNCatDownloadStatus* window = OpenWindow();
  Start(window);
  ASSERT_TRUE(vxtest::WaitFor([&] { return Ended(window); }));
  EXPECT_EQ(window->GetPanel()->GetStatusText(), "DONE");
  EXPECT_EQ(Site().RequestCount("/game/"), 2u);
  vxFFN_CatHolderPtr fresh = Manager()->GetHolder();
  ASSERT_TRUE(fresh);
  EXPECT_TRUE(fresh->CrossIsComplete());
  ASSERT_EQ(fresh->CCSectionCount(1), 1);
  ASSERT_NE(fresh->GetCrossList(1, 0), nullptr);
  EXPECT_EQ(fresh->GetCrossList(1, 0)->GetCount(), 0u);
}

// A site that gives no answer is asked one round with no pause between its
// tries; a refusing one is asked once. Either ends the run failed at its
// first page, a section page or a crossover list, with the site's reason
// leading the line the user sees; the current catalogue stays.
TEST_F(FFNCatDownload, ASilentOrRefusingSiteEndsTheRunAtItsFirstPage) {
  const vxtest::LoopbackResponse refused = vxtest::LoopbackResponse::Status(403, "<html><body>Sorry</body></html>");
  const std::string silent = "FanFiction.Net closed the connection without an answer";
  const std::string round = " after " + std::to_string(vxDown::minor_retries + 1) + " tries";
  const std::string sections = "Failed at Section 1 of 9 : anime section";
  const std::string lists = "Failed at Category Crossover List 1 of 4 : Bleach";
  struct Case {
    const char* name;
    vxtest::LoopbackResponse answer;
    bool listsOnly;  // the section pages come, the crossover lists get the answer
    size_t asked;
    std::string reason;  // what the drawn line starts with
    std::string line;    // the whole line up to the page's address
  };
  const Case cases[] = {
      {"silent", vxtest::LoopbackResponse::Dropped(), false, vxDown::minor_retries + 1u, silent,
       silent + round + ". " + sections},
      {"silent at the lists", vxtest::LoopbackResponse::Dropped(), true, vxDown::minor_retries + 1u, silent,
       silent + round + ". " + lists},
      {"refusing", refused, false, 1u, "FanFiction.Net refused the page: HTTP 403 Forbidden",
       "FanFiction.Net refused the page: HTTP 403 Forbidden. " + sections},
      {"refusing at the lists", refused, true, 1u, "FanFiction.Net refused the page: HTTP 403 Forbidden",
       "FanFiction.Net refused the page: HTTP 403 Forbidden. " + lists},
  };
  StartWithOldCatalogue();
  vxFFN_CatHolderPtr old = Manager()->GetHolder();
  vxDown::timings.cycle_pause_ms = 3000;  // time enough to see a pause, were one asked
  vxFFNCatDownloadStatus* window = OpenWindow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ffncattest::ServePages(Site(), ffncattest::CatalogueSite());
    Paths answered = ListPaths();
    if (!c.listsOnly) {
      const Paths pages = SectionPaths();
      answered.insert(answered.end(), pages.begin(), pages.end());
    }
    for (const std::string& p : answered) Site().Script(p, c.answer);
    Site().ClearRequests();
    const vxtest::ResumedRun run = vxtest::RunResumingPauses(window->GetPanel(), [&] { return Ended(window); });
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.pauses, 0);
    EXPECT_EQ(window->GetPanel()->GetStatusText(), "FAILED");
    // Nothing after the first page that got the answer (a second run
    // fetches the lists of the large holders, Bleach's first).
    Paths want = c.listsOnly ? SectionPaths() : Paths{};
    want.insert(want.end(), c.asked, c.listsOnly ? "/crossovers/Bleach/1630/" : "/anime/");
    EXPECT_EQ(Requested(), want);
    vxLabeledGauge* item = window->GetPanel()->ItemGauge();
    const wxString drawn = vxtest::ShownText(item->LineWindow());
    EXPECT_TRUE(drawn.StartsWith(wxString::FromUTF8(c.reason))) << drawn;
    EXPECT_TRUE(item->GetLine().StartsWith(wxString::FromUTF8(c.line + ": "))) << item->GetLine();
    EXPECT_EQ(Manager()->GetHolder(), old);
    EXPECT_FALSE(Manager()->HasNewHolder());
  }
}

// The catalogue keeps names as the site sends them, as HTML; the window's
// lines show them as text.
TEST_F(FFNCatDownload, TheLinesShowTheNamesAsText) {
  ASSERT_TRUE(LoadAtStart());
  ffncattest::ServePages(Site(), ffncattest::EntityNamesSite());
  const std::string held = "/crossovers/Tom-Jerry/300/";
  Site().Queue(held, vxtest::LoopbackResponse::Held(ffncattest::EntityNamesSite()[held]));
  vxFFNCatDownloadStatus* window = OpenWindow();
  Start(window);
  ASSERT_TRUE(vxtest::WaitFor([&] { return Site().RequestCount(held) == 1; }));
  vxLabeledGauge* list = window->GetPanel()->ItemGauge();
  ASSERT_TRUE(vxtest::WaitFor([&] { return list->GetLine().Contains("Jerry"); })) << list->GetLine();
  EXPECT_TRUE(list->GetLine().Contains("Tom & Jerry")) << list->GetLine();
  EXPECT_FALSE(list->GetLine().Contains("&amp;")) << list->GetLine();
  const wxString section = window->GetPanel()->CategoryGauge()->GetLine();
  EXPECT_TRUE(section.Contains("Books & Co")) << section;
  EXPECT_FALSE(section.Contains("&amp;")) << section;
  Site().Release();
  ASSERT_TRUE(vxtest::WaitFor([&] { return Ended(window); }));
  EXPECT_EQ(window->GetPanel()->GetStatusText(), "DONE");
  vxFFN_CatHolderPtr fresh = Manager()->GetHolder();
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->CCSectionName(1), "Books &amp; Co");
  EXPECT_GE(fresh->FindCrossoverByName(1, "Tom &amp; Jerry"), 0);
}

TEST_F(FFNCatDownload, StopDuringTheCrossoverListsKeepsTheCurrentCatalogue) {
  StartWithOldCatalogue();
  vxFFN_CatHolderPtr old = Manager()->GetHolder();
  Site().Script("/crossovers/Naruto/1402/",
                vxtest::LoopbackResponse::Held(ffncattest::Fixture("crosslist_naruto.html")));
  vxFFNCatDownloadStatus* window = OpenWindow();
  Start(window);
  ASSERT_TRUE(vxtest::WaitFor([&] { return Site().RequestCount("/crossovers/Naruto/1402/") == 1; }));
  vxtest::SendCommand(window->GetPanel(), vxID_PP_STARTSTOP, wxEVT_BUTTON);  // Stop
  ASSERT_TRUE(vxtest::WaitFor([&] { return Ended(window); }));
  EXPECT_EQ(window->GetPanel()->GetStatusText(), "HALTED");
  EXPECT_EQ(Manager()->GetHolder(), old);
  EXPECT_FALSE(Manager()->HasNewHolder());
  EXPECT_EQ(Site().RequestCount("/crossovers/Only-comic/5003/"), 0u);
}

TEST_F(FFNCatDownload, AStartThatCannotRunLeavesThePanelIdle) {
  ASSERT_TRUE(LoadAtStart());
  vxFFNCatDownloadStatus* window = OpenWindow();
  vxFFN_CatHolderPtr pending = Manager()->GetNewHolder();  // another catalogue still pending
  ASSERT_TRUE(pending);
  Start(window);
  vxtest::PumpEvents();
  EXPECT_EQ(window->GetPanel()->GetStatus(), vxp_NOTSTARTED);
  EXPECT_TRUE(window->GetPanel()->StartStopButton()->IsEnabled());
  EXPECT_FALSE(window->RunActive());
  EXPECT_TRUE(Site().Requests().empty());
  Manager()->DiscardNew();
  Start(window);
  ASSERT_TRUE(vxtest::WaitFor([&] { return Ended(window); }));
  EXPECT_EQ(window->GetPanel()->GetStatusText(), "DONE");
}

TEST_F(FFNCatDownload, ClosingOrQuittingDuringARunStopsItAndDropsTheNewCatalogue) {
  StartWithOldCatalogue();
  vxFFN_CatHolderPtr old = Manager()->GetHolder();
  Site().Script("/misc/", vxtest::LoopbackResponse::Held(ffncattest::CatalogueSite()["/misc/"]));
  wxWeakRef<VorlixFrame> frame(new VorlixFrame(nullptr, -1));
  frame->Show();
  vxtest::SendCommand(frame, vxID_FFNCATEGORIES);
  wxWeakRef<vxFFNCatDownloadStatus> window(
      dynamic_cast<vxFFNCatDownloadStatus*>(wxWindow::FindWindowByName("vxFFNCatDownloadStatus", frame)));
  ASSERT_TRUE(window);
  Start(window);
  ASSERT_TRUE(vxtest::WaitFor([&] { return Site().RequestCount("/misc/") == 1; }));
  window->Close();
  EXPECT_TRUE(window);  // it waits for its run's exit notice
  EXPECT_FALSE(window->IsShown());
  ASSERT_TRUE(vxtest::WaitFor([&] { return !window; }));
  EXPECT_EQ(Site().RequestCount("/movie/"), 0u);
  EXPECT_EQ(Manager()->GetHolder(), old);
  EXPECT_FALSE(Manager()->HasNewHolder());

  // Quit during the next run: the frame waits for the run, then goes.
  vxtest::SendCommand(frame, vxID_FFNCATEGORIES);
  window = dynamic_cast<vxFFNCatDownloadStatus*>(wxWindow::FindWindowByName("vxFFNCatDownloadStatus", frame));
  ASSERT_TRUE(window);
  Site().ClearRequests();
  Start(window);
  ASSERT_TRUE(vxtest::WaitFor([&] { return Site().RequestCount("/misc/") == 1; }));
  vxtest::SendCommand(frame, wxID_EXIT);
  EXPECT_TRUE(frame);
  ASSERT_TRUE(vxtest::WaitFor([&] { return !frame; }));
  EXPECT_EQ(Site().RequestCount("/movie/"), 0u);
  EXPECT_EQ(Manager(), nullptr);  // saved and released at the end of Quit
}

TEST_F(FFNCatDownload, QuitFreesTheCatalogueOnlyAfterTheWindowsLastNotice) {
  StartWithOldCatalogue();
  Site().Script("/misc/", vxtest::LoopbackResponse::Delayed(1000, ffncattest::CatalogueSite()["/misc/"]));
  wxWeakRef<VorlixFrame> frame(new VorlixFrame(nullptr, -1));
  frame->Show();
  vxtest::SendCommand(frame, vxID_FFNCATEGORIES);
  auto* window = dynamic_cast<vxFFNCatDownloadStatus*>(wxWindow::FindWindowByName("vxFFNCatDownloadStatus", frame));
  ASSERT_NE(window, nullptr);
  vxtest::EndNoticeWatch watch(
      [](const wxEvent& event) {
        const wxEventType type = event.GetEventType();
        return type == vx_FFNCDS_DONE_EVENT || type == vx_FFNCDS_ABORT_EVENT;
      },
      [] { return Manager() == nullptr; });
  Start(window);
  ASSERT_TRUE(vxtest::WaitFor([&] { return Site().RequestCount("/misc/") == 1; }));
  vxtest::SendCommand(frame, wxID_EXIT);
  ASSERT_TRUE(vxtest::WaitFor([&] { return !frame; }));
  EXPECT_EQ(watch.notices, 1);
  EXPECT_EQ(watch.without_store, 0);
  EXPECT_EQ(Manager(), nullptr);
}

// After every end of a run (done, failed on a refusal, halted by Stop) Start
// comes back once the run's thread has exited, not before, and pressed at
// that moment it starts a new download that completes.
TEST_F(FFNCatDownload, StartAfterEveryEndStartsANewDownload) {
  StartWithOldCatalogue();
  vxFFNCatDownloadStatus* window = OpenWindow();
  for (const vxtest::RunEndCase& c : vxtest::EveryRunEnd(ffncattest::CatalogueSite()["/misc/"])) {
    SCOPED_TRACE(c.name);
    ffncattest::ServePages(Site(), ffncattest::CatalogueSite());
    Site().ClearRequests();
    vxFFN_CatHolderPtr old = Manager()->GetHolder();
    const vxtest::StartAgainRun run =
        vxtest::EndThenStartAgain(Site(), "/misc/", c, window->GetPanel(), [window] { return window->RunActive(); });
    EXPECT_EQ(run.first, c.end);
    EXPECT_TRUE(run.pressed);
    EXPECT_FALSE(run.early);
    EXPECT_EQ(run.second, vxp_DONE);
    EXPECT_EQ(vxtest::ShownText(window->GetPanel()->StatusWindow()), "DONE");
    EXPECT_EQ(Site().RequestCount("/anime/"), 2u);
    EXPECT_EQ(Site().RequestCount("/crossovers/tv/"), c.end == vxp_DONE ? 2u : 1u);
    EXPECT_NE(Manager()->GetHolder(), old);
    EXPECT_TRUE(Manager()->GetHolder()->CrossIsComplete());
    EXPECT_FALSE(Manager()->HasNewHolder());
  }
}

// Each Start is a run of its own: a window whose first Start met its proxy
// down (a real tinyproxy, ended) asks it again at the second Start, once
// it is up, and downloads the catalogue through it.
TEST_F(FFNCatDownload, EachStartAsksTheProxyAfresh) {
  if (vxtest::TinyProxy::Program().empty()) GTEST_SKIP() << "tinyproxy is not installed (Debian's tinyproxy-bin)";
  const vxtest::ScopedTempDir dir;
  int port = 0;
  {
    const vxtest::TinyProxy gone(dir.Path(), {}, {});
    ASSERT_TRUE(gone.Running()) << gone.Error();
    port = gone.Port();
  }
  const std::string name = "127.0.0.1:" + std::to_string(port);
  const vxtest::ProxyEnvironment http("http_proxy", "http://" + name);
  StartWithOldCatalogue();
  vxFFNCatDownloadStatus* window = OpenWindow();
  const vxtest::ResumedRun down = vxtest::RunResumingPauses(window->GetPanel(), [&] { return Ended(window); });
  ASSERT_TRUE(down.ended);
  EXPECT_EQ(window->GetPanel()->GetStatusText(), "FAILED");
  const wxString drawn = vxtest::ShownText(window->GetPanel()->ItemGauge()->LineWindow());
  EXPECT_TRUE(drawn.StartsWith("The proxy " + name + " refused the connection after")) << drawn;
  EXPECT_TRUE(Site().Requests().empty());

  const vxtest::TinyProxy proxy(dir.Path(), {}, {}, "", port);
  ASSERT_TRUE(proxy.Running()) << proxy.Error();
  Start(window);
  ASSERT_TRUE(vxtest::WaitFor([&] { return Ended(window); }));
  EXPECT_EQ(vxtest::ShownText(window->GetPanel()->StatusWindow()), "DONE");
  EXPECT_EQ(Site().RequestCount("/anime/"), 1u);
  for (const vxtest::LoopbackRequest& request : Site().Requests())
    EXPECT_NE(request.Header("Via").find("tinyproxy"), std::string::npos) << request.target;
  EXPECT_TRUE(Manager()->GetHolder()->CrossIsComplete());
}

// Closing the window during a run stops it, whether the site holds a page
// without an answer or the run is paused after a round of failed tries.
// Opened again before the run has ended, the same window comes back with
// the run's state, keeps the current catalogue when the run ends halted, and
// then starts a new download that replaces the catalogue; Quit writes that
// one whole.
TEST_F(FFNCatDownload, AWindowClosedDuringItsRunShowsThatRunWhenOpenedAgainThenDownloadsAnew) {
  vxDown::timings.transfer_ms = 120000;    // only the stop ends a held page
  vxDown::timings.cycle_pause_ms = 120000;  // the pause the fetcher asks for comes first
  const std::string misc = ffncattest::CatalogueSite()["/misc/"];
  vxtest::MessageRecorder messages;
  StartWithOldCatalogue();
  messages.Clear();  // start-up's note of the missing skeleton file
  wxWeakRef<VorlixFrame> frame(new VorlixFrame(nullptr, -1));
  frame->Show();
  for (const vxtest::ClosedRunCase& c : vxtest::ClosedRunCases(misc)) {
    SCOPED_TRACE(c.name);
    vxFFN_CatHolderPtr old = Manager()->GetHolder();
    ffncattest::ServePages(Site(), ffncattest::CatalogueSite());
    Site().Script("/misc/", c.answer);
    Site().ClearRequests();
    wxWeakRef<vxFFNCatDownloadStatus> window;
    ASSERT_NO_FATAL_FAILURE(
        vxtest::CloseDuringRunAndReopen(frame.get(), vxID_FFNCATEGORIES, Site(), "/misc/", c, window));
    EXPECT_EQ(Site().RequestCount("/movie/"), 0u);
    EXPECT_EQ(Manager()->GetHolder(), old);
    EXPECT_FALSE(Manager()->HasNewHolder());

    Site().Script("/misc/", vxtest::LoopbackResponse::Page(misc));
    Start(window);
    ASSERT_TRUE(vxtest::WaitFor([&] { return Ended(window); }));
    EXPECT_EQ(vxtest::ShownText(window->GetPanel()->StatusWindow()), "DONE");
    EXPECT_NE(Manager()->GetHolder(), old);
    EXPECT_TRUE(Manager()->GetHolder()->CrossIsComplete());
    window->Close();
    ASSERT_TRUE(vxtest::WaitFor([&] { return !window; }));
  }
  EXPECT_EQ(messages.Count(), 0u);
  vxFFN_CatHolderPtr last = Manager()->GetHolder();
  vxtest::SendCommand(frame, wxID_EXIT);
  ASSERT_TRUE(vxtest::WaitFor([&] { return !frame; }));
  ASSERT_TRUE(vxtest::WriteRecord(*last, "expected.dat"));
  EXPECT_EQ(vxtest::ReadFileBytes("ffnscat.dat"), vxtest::ReadFileBytes("expected.dat"));
}

}  // namespace
