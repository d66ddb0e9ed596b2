// The AO3 catalogue download window against the loopback server standing in
// for the site: the menu command, complete, stopped and failed runs (a site
// that gives no answer or refuses among them), two windows at once, closing
// during a run and opening the window again, and the catalogue written at
// Quit.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/log.h>
#include <wx/weakref.h>

#include <memory>
#include <string>
#include <vector>

#include "support/ao3catpages.h"
#include "app/initend.h"
#include "app/ui/vorlixframe.h"
#include "net/pageretriever.h"
#include "net/ui/progresspanels.h"
#include "sites/ao3/ao3catdata.h"
#include "sites/ao3/ao3con.h"
#include "sites/ao3/ui/ao3catdowndialog.h"
#include "support/closedrun.h"
#include "support/endnoticewatch.h"
#include "support/guiwait.h"
#include "support/layoutcheck.h"
#include "support/loopback_server.h"
#include "support/msgrecorder.h"
#include "support/quicktimings.h"
#include "support/recordfile.h"
#include "support/resumedrun.h"
#include "support/startagain.h"
#include "support/startquit.h"

namespace {

vxtest::LoopbackServer& Site() { return ao3cattest::AO3Site(); }

std::string MediaPath(unsigned k) { return ao3_catdata::media_paths[k].utf8_string(); }

void ServeAllMedia() {
  for (unsigned k = 0; k < ao3_catdata::media_count; ++k)
    ASSERT_TRUE(Site().ServeFile(MediaPath(k),
                                 vxtest::FixturePath("ao3/" + ao3cattest::MediaFixtureNames()[k] + ".html")));
}

class AO3CatDownload : public vxtest::StartQuitTest {
 protected:
  void SetUp() override {
    Site();
    StartQuitTest::SetUp();
    previous_log = wxLog::SetActiveTarget(new wxLogStderr);
    Site().ClearRequests();
    ServeAllMedia();
    ASSERT_TRUE(vxtest::CopyDataFile("html_entities.dat"));
  }
  void TearDown() override {
    vxtest::CloseAll(windows);
    if (ao3_catdata::ao3_catmanager) WriteAtFinish();
    vxtest::PumpEvents();
    StartQuitTest::TearDown();
    // Never back to no target: wx would make a GUI log whose dialog blocks at exit.
    delete wxLog::SetActiveTarget(previous_log != nullptr ? previous_log : new wxLogStderr);
  }

  // The old catalogue: one section, read from the file at start-up.
  void StartWithOldCatalogue() {
    vxGen_CatHolder old;
    old.SetName(ao3_catdata::holder_name);
    std::unique_ptr<vxGenSection> section = ao3cattest::SectionOf("Theater", {"Hamilton"});
    ASSERT_TRUE(old.AddSection(section));
    ASSERT_TRUE(vxtest::WriteRecord(old, "ao3mmcat.dat"));
    ASSERT_TRUE(LoadAtStart());
    ASSERT_TRUE(ao3_catdata::ao3_catmanager->GetData());
  }

  vxAO3Cat_DownDialog* OpenWindow() {
    if (!parent) {
      parent = new wxFrame(nullptr, wxID_ANY, "host");
      windows.emplace_back(parent);
    }
    auto* window = new vxAO3Cat_DownDialog(parent, vxID_AO3CATDOWNLOAD);
    window->Show();
    windows.emplace_back(window);
    return window;
  }

  static void Start(vxAO3Cat_DownDialog* window) {
    vxtest::SendCommand(window->GetPanel(), vxID_PP_STARTSTOP, wxEVT_BUTTON);
  }

  static bool Ended(vxAO3Cat_DownDialog* window) {
    return !window->RunActive() && !window->GetPanel()->InProgress() &&
           window->GetPanel()->GetStatus() != vxp_STARTING;
  }

  wxLog* previous_log = nullptr;
  wxFrame* parent = nullptr;
  std::vector<wxWeakRef<wxWindow>> windows;
};

TEST_F(AO3CatDownload, MenuOpensAWindowWhoseRunReplacesTheCatalogueWrittenAtQuit) {
  vxtest::MessageRecorder messages;
  ASSERT_TRUE(LoadAtStart());
  wxWeakRef<VorlixFrame> frame(new VorlixFrame(nullptr, -1));
  frame->Show();
  vxtest::SendCommand(frame, vxID_AO3CATEGORIES);
  vxtest::SendCommand(frame, vxID_AO3CATEGORIES);  // every use opens another window
  std::vector<vxAO3Cat_DownDialog*> opened;
  for (wxWindow* child : frame->GetChildren())
    if (auto* w = dynamic_cast<vxAO3Cat_DownDialog*>(child)) opened.push_back(w);
  ASSERT_EQ(opened.size(), 2u);
  vxAO3Cat_DownDialog* window = opened[0];
  EXPECT_EQ(window->GetId(), 6234);
  EXPECT_EQ(window->GetTitle(), "Archive Of Our Own fandom downloader");
  EXPECT_EQ(window->GetName(), "vxGenCat_DownDialog");
  EXPECT_EQ(window->GetPanel()->GetName(), "GenCat DownStatus Panel");
  EXPECT_EQ(window->GetClientSize().GetWidth(), 750);

  Start(window);
  ASSERT_TRUE(vxtest::WaitFor([&] { return Ended(window); }));
  EXPECT_EQ(window->GetPanel()->GetStatusText(), "DONE");
  std::vector<std::string> paths;
  for (const auto& r : Site().Requests()) paths.push_back(r.target);
  std::vector<std::string> want;
  for (unsigned k = 0; k < ao3_catdata::media_count; ++k) want.push_back(MediaPath(k));
  EXPECT_EQ(paths, want);
  vxGen_CatHolderPtr fresh = ao3_catdata::ao3_catmanager->GetData();
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->SCount(), 11u);
  EXPECT_EQ(fresh->GetName(), "Archive Of Our Own category data");
  vxGeneralCategory* jojo = fresh->FindCatFromFinder("Anime & Manga;JoJo's Bizarre Adventure");
  ASSERT_NE(jojo, nullptr);
  EXPECT_EQ(jojo->GetUrl(), wxString::FromUTF8(Site().BaseUrl()) + "/tags/JoJo's%20Bizarre%20Adventure/works");
  EXPECT_FALSE(vxtest::FileExists("ao3mmcat.dat"));

  vxtest::SendCommand(frame, wxID_EXIT);
  ASSERT_TRUE(vxtest::WaitFor([&] { return !frame; }));
  ASSERT_TRUE(vxtest::WriteRecord(*fresh, "expected.dat"));
  EXPECT_EQ(vxtest::ReadFileBytes("ao3mmcat.dat"), vxtest::ReadFileBytes("expected.dat"));
  for (const auto& m : messages.Messages()) EXPECT_NE(m.caption, "File Error!") << m.text;
}

TEST_F(AO3CatDownload, StopAfterThreeSectionsKeepsTheOldCatalogue) {
  StartWithOldCatalogue();
  vxGen_CatHolderPtr old = ao3_catdata::ao3_catmanager->GetData();
  Site().Script(MediaPath(3), vxtest::LoopbackResponse::Held(
                                  vxtest::ReadFileBytes(vxtest::FixturePath("ao3/celebrities.html"))));
  vxAO3Cat_DownDialog* window = OpenWindow();
  Start(window);
  ASSERT_TRUE(vxtest::WaitFor([&] { return Site().RequestCount(MediaPath(3)) == 1; }));
  vxtest::SendCommand(window->GetPanel(), vxID_PP_STARTSTOP, wxEVT_BUTTON);  // Stop
  ASSERT_TRUE(vxtest::WaitFor([&] { return Ended(window); }));
  EXPECT_EQ(window->GetPanel()->GetStatusText(), "HALTED");
  EXPECT_EQ(ao3_catdata::ao3_catmanager->GetData(), old);
  EXPECT_FALSE(ao3_catdata::ao3_catmanager->HasNew());
  EXPECT_EQ(Site().RequestCount(MediaPath(4)), 0u);

  // The window can run again; the second run replaces the catalogue.
  Site().Script(MediaPath(3), vxtest::LoopbackResponse::Page(
                                  vxtest::ReadFileBytes(vxtest::FixturePath("ao3/celebrities.html"))));
  Start(window);
  ASSERT_TRUE(vxtest::WaitFor([&] { return Ended(window); }));
  EXPECT_EQ(window->GetPanel()->GetStatusText(), "DONE");
  EXPECT_EQ(ao3_catdata::ao3_catmanager->GetData()->SCount(), 11u);
  EXPECT_EQ(Site().RequestCount(MediaPath(0)), 2u);
}

TEST_F(AO3CatDownload, APageWithoutTheFooterIsRetriedThenTheRunFails) {
  vxtest::QuickFetchTimings quick;
  vxDown::timings.cycle_pause_ms = 120000;  // a round's pause is taken, however slow the window
  StartWithOldCatalogue();
  vxGen_CatHolderPtr old = ao3_catdata::ao3_catmanager->GetData();
  ASSERT_TRUE(Site().ServeFile(MediaPath(7), vxtest::FixturePath("ao3/theater_cut.html")));
  vxAO3Cat_DownDialog* window = OpenWindow();
  // After each cycle of attempts the run pauses for the user, who resumes it.
  const vxtest::ResumedRun run = vxtest::RunResumingPauses(window->GetPanel(), [&] { return Ended(window); });
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.pauses, vxDown::major_retries);  // after every round but the last
  EXPECT_EQ(window->GetPanel()->GetStatusText(), "FAILED");
  EXPECT_EQ(Site().RequestCount(MediaPath(7)), size_t(vxDown::major_retries + 1) * (vxDown::minor_retries + 1));
  EXPECT_EQ(Site().RequestCount(MediaPath(8)), 0u);
  EXPECT_EQ(ao3_catdata::ao3_catmanager->GetData(), old);
  EXPECT_FALSE(ao3_catdata::ao3_catmanager->HasNew());
}

// A site that gives no answer is asked one round with no pause between its
// tries; a refusing one is asked once. Either ends the run failed at the
// page, from the first or a later one, the reason naming the archive, not
// the host it reached, ahead of the line the user sees; the old catalogue
// stays.
TEST_F(AO3CatDownload, ASilentOrRefusingSiteEndsTheRunAtThatPage) {
  vxtest::QuickFetchTimings quick;
  vxDown::timings.cycle_pause_ms = 3000;  // time enough to see a pause, were one asked
  const vxtest::LoopbackResponse refused = vxtest::LoopbackResponse::Status(403, "<html><body>Sorry</body></html>");
  const std::string silent = "Archive of Our Own closed the connection without an answer";
  const std::string round = " after " + std::to_string(vxDown::minor_retries + 1) + " tries";
  const std::string refusal = "Archive of Our Own refused the page: HTTP 403 Forbidden";
  struct Case {
    const char* name;
    vxtest::LoopbackResponse answer;
    unsigned from;  // the first page that gets the answer; the pages before come
    size_t asked;
    std::string reason;  // what the drawn line starts with
    std::string line;    // the whole line up to the page's address
  };
  const Case cases[] = {
      {"silent", vxtest::LoopbackResponse::Dropped(), 0, vxDown::minor_retries + 1u, silent,
       silent + round + ". Failed at Category 1 of 11 : Anime & Manga"},
      {"silent from the fifth page", vxtest::LoopbackResponse::Dropped(), 4, vxDown::minor_retries + 1u, silent,
       silent + round + ". Failed at Category 5 of 11 : Movies"},
      {"refusing", refused, 0, 1u, refusal, refusal + ". Failed at Category 1 of 11 : Anime & Manga"},
      {"refusing from the fifth page", refused, 4, 1u, refusal, refusal + ". Failed at Category 5 of 11 : Movies"},
  };
  StartWithOldCatalogue();
  vxGen_CatHolderPtr old = ao3_catdata::ao3_catmanager->GetData();
  vxAO3Cat_DownDialog* window = OpenWindow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServeAllMedia();
    for (unsigned k = c.from; k < ao3_catdata::media_count; ++k) Site().Script(MediaPath(k), c.answer);
    Site().ClearRequests();
    const vxtest::ResumedRun run = vxtest::RunResumingPauses(window->GetPanel(), [&] { return Ended(window); });
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.pauses, 0);
    EXPECT_EQ(window->GetPanel()->GetStatusText(), "FAILED");
    std::vector<std::string> want;
    for (unsigned k = 0; k < c.from; ++k) want.push_back(MediaPath(k));
    want.insert(want.end(), c.asked, MediaPath(c.from));
    std::vector<std::string> paths;
    for (const auto& r : Site().Requests()) paths.push_back(r.target);
    EXPECT_EQ(paths, want);
    vxLabeledGauge* item = window->GetPanel()->ItemGauge();
    const wxString drawn = vxtest::ShownText(item->LineWindow());
    EXPECT_TRUE(drawn.StartsWith(wxString::FromUTF8(c.reason))) << drawn;
    EXPECT_TRUE(item->GetLine().StartsWith(wxString::FromUTF8(c.line + ": "))) << item->GetLine();
    EXPECT_EQ(ao3_catdata::ao3_catmanager->GetData(), old);
    EXPECT_FALSE(ao3_catdata::ao3_catmanager->HasNew());
  }
}

TEST_F(AO3CatDownload, ADownloadInWhichNoPageListsAFandomFails) {
  StartWithOldCatalogue();
  vxGen_CatHolderPtr old = ao3_catdata::ao3_catmanager->GetData();
  for (unsigned k = 0; k < ao3_catdata::media_count; ++k)
    ASSERT_TRUE(Site().ServeFile(MediaPath(k), vxtest::FixturePath("ao3/empty_list.html")));
  vxAO3Cat_DownDialog* window = OpenWindow();
  Start(window);
  ASSERT_TRUE(vxtest::WaitFor([&] { return Ended(window); }));
  EXPECT_EQ(window->GetPanel()->GetStatusText(), "FAILED");
  EXPECT_NE(window->GetPanel()->ItemGauge()->GetLine().Find("No page listed any category!"), wxNOT_FOUND)
      << window->GetPanel()->ItemGauge()->GetLine();
  EXPECT_EQ(Site().RequestCount(MediaPath(10)), 1u);
  EXPECT_EQ(ao3_catdata::ao3_catmanager->GetData(), old);
  ASSERT_TRUE(WriteAtFinish());
  vxGen_CatHolder reread;
  EXPECT_TRUE(vxtest::ReadRecord(reread, "ao3mmcat.dat"));  // untouched, still readable
}

TEST_F(AO3CatDownload, OneRunAtATimeAndClosingDuringARunDropsIt) {
  vxtest::MessageRecorder messages;
  StartWithOldCatalogue();
  messages.Clear();  // start-up's note of the missing skeleton file
  vxGen_CatHolderPtr old = ao3_catdata::ao3_catmanager->GetData();
  Site().Script(MediaPath(1), vxtest::LoopbackResponse::Held(
                                  vxtest::ReadFileBytes(vxtest::FixturePath("ao3/books.html"))));
  vxAO3Cat_DownDialog* first = OpenWindow();
  vxAO3Cat_DownDialog* second = OpenWindow();
  Start(first);
  ASSERT_TRUE(vxtest::WaitFor([&] { return Site().RequestCount(MediaPath(1)) == 1; }));
  Start(second);  // refused, with the reason: the panel is idle again
  EXPECT_EQ(second->GetPanel()->GetStatus(), vxp_NOTSTARTED);
  EXPECT_TRUE(second->GetPanel()->StartStopButton()->IsEnabled());
  EXPECT_FALSE(second->RunActive());
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Messages()[0].caption, "Please Wait");
  EXPECT_EQ(messages.Messages()[0].text,
            "Another download of this data is still running or stopping. Start again once it has ended.");

  wxWeakRef<wxWindow> closing(first);
  first->Close();
  EXPECT_TRUE(closing);  // it waits for its run to end
  EXPECT_FALSE(first->IsShown());
  Start(second);  // the hidden window's run is still stopping
  EXPECT_FALSE(second->RunActive());
  EXPECT_EQ(messages.Count(), 2u);
  ASSERT_TRUE(vxtest::WaitFor([&] { return !closing; }));
  EXPECT_EQ(Site().RequestCount(MediaPath(2)), 0u);
  EXPECT_EQ(ao3_catdata::ao3_catmanager->GetData(), old);
  EXPECT_FALSE(ao3_catdata::ao3_catmanager->HasNew());

  Site().Script(MediaPath(1), vxtest::LoopbackResponse::Page(
                                  vxtest::ReadFileBytes(vxtest::FixturePath("ao3/books.html"))));
  Start(second);  // free again
  ASSERT_TRUE(vxtest::WaitFor([&] { return Ended(second); }));
  EXPECT_EQ(second->GetPanel()->GetStatusText(), "DONE");
  EXPECT_NE(ao3_catdata::ao3_catmanager->GetData(), old);
}

// After every end of a run (done, failed on a refusal, halted by Stop) Start
// comes back once the run's thread has exited, not before, and pressed at
// that moment it starts a new download that completes.
TEST_F(AO3CatDownload, StartAfterEveryEndStartsANewDownload) {
  vxtest::QuickFetchTimings quick;
  StartWithOldCatalogue();
  vxAO3Cat_DownDialog* window = OpenWindow();
  for (const vxtest::RunEndCase& c :
       vxtest::EveryRunEnd(vxtest::ReadFileBytes(vxtest::FixturePath("ao3/celebrities.html")))) {
    SCOPED_TRACE(c.name);
    ServeAllMedia();
    Site().ClearRequests();
    vxGen_CatHolderPtr old = ao3_catdata::ao3_catmanager->GetData();
    const vxtest::StartAgainRun run = vxtest::EndThenStartAgain(Site(), MediaPath(3), c, window->GetPanel(),
                                                                [window] { return window->RunActive(); });
    EXPECT_EQ(run.first, c.end);
    EXPECT_TRUE(run.pressed);
    EXPECT_FALSE(run.early);
    EXPECT_EQ(run.second, vxp_DONE);
    EXPECT_EQ(vxtest::ShownText(window->GetPanel()->StatusWindow()), "DONE");
    EXPECT_EQ(Site().RequestCount(MediaPath(0)), 2u);
    EXPECT_EQ(Site().RequestCount(MediaPath(10)), c.end == vxp_DONE ? 2u : 1u);
    EXPECT_NE(ao3_catdata::ao3_catmanager->GetData(), old);
    EXPECT_EQ(ao3_catdata::ao3_catmanager->GetData()->SCount(), 11u);
    EXPECT_FALSE(ao3_catdata::ao3_catmanager->HasNew());
  }
}

// Closing the window during a run stops it, whether the site holds a page
// without an answer or the run is paused after a round of failed tries.
// Opened again before the run has ended, the same window comes back with
// the run's state, keeps the current catalogue when the run ends halted, and
// then starts a new download that replaces the catalogue; Quit writes that
// one whole.
TEST_F(AO3CatDownload, AWindowClosedDuringItsRunShowsThatRunWhenOpenedAgainThenDownloadsAnew) {
  vxtest::QuickFetchTimings quick;
  vxDown::timings.transfer_ms = 120000;    // only the stop ends a held page
  vxDown::timings.cycle_pause_ms = 120000;  // the pause the fetcher asks for comes first
  const std::string books = vxtest::ReadFileBytes(vxtest::FixturePath("ao3/books.html"));
  vxtest::MessageRecorder messages;
  StartWithOldCatalogue();
  messages.Clear();  // start-up's note of the missing skeleton file
  wxWeakRef<VorlixFrame> frame(new VorlixFrame(nullptr, -1));
  frame->Show();
  for (const vxtest::ClosedRunCase& c : vxtest::ClosedRunCases(books)) {
    SCOPED_TRACE(c.name);
    vxGen_CatHolderPtr old = ao3_catdata::ao3_catmanager->GetData();
    ServeAllMedia();
    Site().Script(MediaPath(1), c.answer);
    Site().ClearRequests();
    wxWeakRef<vxAO3Cat_DownDialog> window;
    ASSERT_NO_FATAL_FAILURE(
        vxtest::CloseDuringRunAndReopen(frame.get(), vxID_AO3CATEGORIES, Site(), MediaPath(1), c, window));
    EXPECT_EQ(Site().RequestCount(MediaPath(2)), 0u);
    EXPECT_EQ(ao3_catdata::ao3_catmanager->GetData(), old);
    EXPECT_FALSE(ao3_catdata::ao3_catmanager->HasNew());

    Site().Script(MediaPath(1), vxtest::LoopbackResponse::Page(books));
    Start(window);
    ASSERT_TRUE(vxtest::WaitFor([&] { return Ended(window); }));
    EXPECT_EQ(vxtest::ShownText(window->GetPanel()->StatusWindow()), "DONE");
    EXPECT_NE(ao3_catdata::ao3_catmanager->GetData(), old);
    EXPECT_EQ(ao3_catdata::ao3_catmanager->GetData()->SCount(), 11u);
    window->Close();
    ASSERT_TRUE(vxtest::WaitFor([&] { return !window; }));
  }
  EXPECT_EQ(messages.Count(), 0u);
  vxGen_CatHolderPtr last = ao3_catdata::ao3_catmanager->GetData();
  vxtest::SendCommand(frame, wxID_EXIT);
  ASSERT_TRUE(vxtest::WaitFor([&] { return !frame; }));
  ASSERT_TRUE(vxtest::WriteRecord(*last, "expected.dat"));
  EXPECT_EQ(vxtest::ReadFileBytes("ao3mmcat.dat"), vxtest::ReadFileBytes("expected.dat"));
}

TEST_F(AO3CatDownload, QuitFreesTheCatalogueOnlyAfterTheWindowsLastNotice) {
  StartWithOldCatalogue();
  Site().Script(MediaPath(1), vxtest::LoopbackResponse::Delayed(
                                  1000, vxtest::ReadFileBytes(vxtest::FixturePath("ao3/books.html"))));
  wxWeakRef<VorlixFrame> frame(new VorlixFrame(nullptr, -1));
  frame->Show();
  vxtest::SendCommand(frame, vxID_AO3CATEGORIES);
  auto* window = dynamic_cast<vxAO3Cat_DownDialog*>(wxWindow::FindWindowByName("vxGenCat_DownDialog", frame));
  ASSERT_NE(window, nullptr);
  const int panel_id = window->GetPanel()->GetId();
  vxtest::EndNoticeWatch watch(
      [panel_id](const wxEvent& event) {
        const wxEventType type = event.GetEventType();
        return (type == vx_PP_SRCHDONE_EVENT || type == vx_PP_SRCHFAIL_EVENT) && event.GetId() == panel_id;
      },
      [] { return !ao3_catdata::ao3_catmanager; });
  Start(window);
  ASSERT_TRUE(vxtest::WaitFor([&] { return Site().RequestCount(MediaPath(1)) == 1; }));
  vxtest::SendCommand(frame, wxID_EXIT);
  ASSERT_TRUE(vxtest::WaitFor([&] { return !frame; }));
  EXPECT_EQ(watch.notices, 1);
  EXPECT_EQ(watch.without_store, 0);
  EXPECT_FALSE(ao3_catdata::ao3_catmanager);
}

}  // namespace
