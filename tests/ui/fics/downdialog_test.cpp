// The fic download dialogs: the frame's Fic Download command, the URL box
// and its check, the copy-name button, the subdirectory choice, a run
// against the loopback FFN server that fills the information box, a
// dialog closed during its run, and the reason a failed or stopped download
// shows first on its drawn line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/log.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/ui/vorlixframe.h"
#include "core/globalsettings.h"
#include "core/skeleton.h"
#include "core/ui/widgets.h"
#include "fics/ficblock.h"
#include "fics/ui/downdialog.h"
#include "ficwindowtest.h"
#include "net/ui/progresspanels.h"
#include "sites/ao3/ao3con.h"
#include "sites/ffn/ffnficextract.h"
#include "sites/ffn/ffnhost.h"
#include "support/filetree.h"
#include "support/gtklog.h"
#include "support/guiwait.h"
#include "support/layoutcheck.h"
#include "support/loopback_server.h"
#include "support/msgrecorder.h"
#include "support/proxyenv.h"
#include "support/quicktimings.h"
#include "support/startquit.h"
#include "support/tempdir.h"

namespace {

vxtest::LoopbackServer* ffnserver = nullptr;
vxtest::LoopbackServer* ao3server = nullptr;

// The site bases must point at this process's servers before anything
// reads them.
class FFNSiteEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ffnserver = new vxtest::LoopbackServer;
    ao3server = new vxtest::LoopbackServer;
    setenv("VORLIX_FFN_BASE", ffnserver->BaseUrl().c_str(), 1);
    setenv("VORLIX_AO3_BASE", ao3server->BaseUrl().c_str(), 1);
    EXPECT_EQ(ffnsite::FFNBase(), wxString(ffnserver->BaseUrl()));
    EXPECT_EQ(ao3con::AO3Base(), wxString(ao3server->BaseUrl()));
  }
  void TearDown() override {
    delete ffnserver;
    ffnserver = nullptr;
    delete ao3server;
    ao3server = nullptr;
  }
};
const ::testing::Environment* const registered = ::testing::AddGlobalTestEnvironment(new FFNSiteEnvironment);

// One FFN chapter page of a one-part fic, built from the site's markers.
std::string FFNPage(unsigned id, const std::string& title, unsigned delay_marker = 0) {
  (void)delay_marker;
  return "<html><head><script>var x = '<b>';</script></head><body><div id=pre_story_links>x</div>"
         "<b class='xcontrast_txt'>" + title + "</b> <a class='xcontrast_txt' href='/u/77/k'>kestrel</a>"
         "Updated: <span data-xutime='1242518400'>May 17</span> - Status: Complete - id: " + std::to_string(id) +
         " <div role='main' aria-label='story content' class='storytextp' id='storytextp'>"
         "<div class='storytext' id='storytext'><p>Only chapter.</p></div></div>"
         "<FORM name=myselect></FORM><script>var storyid = " + std::to_string(id) + "; var chapter = 1;</script>"
         "The author would like to thank you for your continued support. Your review has been posted."
         "</body></html>";
}

// An AO3 page of today (work 6601) with its blanks filled.
std::string AO3Fixture(const std::vector<std::pair<std::string, std::string>>& blanks) {
  std::string page = vxtest::ReadFileBytes(vxtest::FixturePath("fics/ao3_work_today.html"));
  for (const auto& blank : blanks) {
    const size_t at = page.find(blank.first);
    EXPECT_NE(at, std::string::npos) << blank.first;
    if (at != std::string::npos) page.replace(at, blank.first.size(), blank.second);
  }
  return page;
}

// A one-chapter AO3 work of today (work 6601) whose byline names `author`.
std::string AO3Page(const std::string& author) {
  return AO3Fixture({
      {"@NAV@", ""},
      {"@SHARE@", ""},
      {"@STATUS@", ""},
      {"@CHAPTERS@", "1/1"},
      {"@BYLINE@", "<a rel=\"author\" href=\"/users/x_art/pseuds/x_art\">" + author + "</a>"},
      {"@PREFACE@", ""},
      {"@BODY@",
       "<div id=\"chapters\" role=\"article\"><h3 class=\"landmark heading\" id=\"work\">Work Text:</h3>"
       "<div class=\"userstuff\"><p>The lamps were lit.</p></div></div><!--/chapter-->"},
      {"@ENDNOTES@", ""},
  });
}

// Page `chapter` of an AO3 work of today (work 6601) with `count` chapters
// (71, 72, ...), the chapter's beginning notes holding `notes`.
std::string AO3ChapterPage(unsigned chapter, const std::string& notes, unsigned count = 2) {
  std::string options;
  for (unsigned i = 1; i <= count; ++i)
    options += "<option " + std::string(i == chapter ? "selected=\"selected\" " : "") + "value=\"" +
               std::to_string(70 + i) + "\">" + std::to_string(i) + ". Lamp " + std::to_string(i) + "</option>";
  const std::string n = std::to_string(chapter);
  return AO3Fixture({
      {"@NAV@", "<li class=\"chapter\"><form action=\"/works/6601/chapters/7" + n +
                    "\" method=\"get\"><select name=\"selected_id\" id=\"selected_id\">" + options +
                    "</select></form></li><li><a href=\"/works/6601/navigate\">Full-Page Index</a></li>"},
      {"@SHARE@", ""},
      {"@STATUS@", "<dt class=\"status\">Updated:</dt><dd class=\"status\">2015-05-01</dd>"},
      {"@CHAPTERS@", std::to_string(count) + "/" + std::to_string(count)},
      {"@BYLINE@", "<a rel=\"author\" href=\"/users/wren/pseuds/wren\">wren</a>"},
      {"@PREFACE@", ""},
      {"@BODY@", "<div id=\"chapters\"><div class=\"chapter\" id=\"chapter-" + n +
                     "\"><div class=\"chapter preface group\"><div id=\"notes\" class=\"notes module\"><h3 "
                     "class=\"heading\">Notes:</h3><blockquote class=\"userstuff\">" + notes +
                     "</blockquote></div></div><div class=\"userstuff module\" role=\"article\"><h3 class=\"landmark "
                     "heading\" id=\"work\">Chapter Text</h3><p>Text of chapter " + n +
                     ".</p></div><!--/main--></div></div>"},
      {"@ENDNOTES@", ""},
  });
}

// Every control of a window that a user can work: all but what only shows
// (labels, boxes, gauges).
void CollectControls(wxWindow* root, std::vector<wxWindow*>& out) {
  for (wxWindow* child : root->GetChildren()) {
    if (dynamic_cast<wxControl*>(child) && !dynamic_cast<wxStaticText*>(child) &&
        !dynamic_cast<wxStaticBox*>(child) && !dynamic_cast<wxGauge*>(child))
      out.push_back(child);
    CollectControls(child, out);
  }
}

template <class T>
T* ChildOf(wxWindow* parent) {
  for (wxWindow* child : parent->GetChildren())
    if (auto* found = dynamic_cast<T*>(child)) return found;
  return nullptr;
}

// A user at the dialog's controls: each press sends what the control sends
// when it is worked by hand, and is noted, so a test can tell that it
// pressed every control there is.
class ControlPresser {
 public:
  void Click(wxButton* button) {
    ASSERT_NE(button, nullptr);
    vxtest::SendCommand(button, button->GetId(), wxEVT_BUTTON);
    pressed_.insert(button);
  }
  void Pick(wxChoice* choice, const wxString& item) {
    ASSERT_NE(choice->FindString(item, true), wxNOT_FOUND) << item;
    choice->SetSelection(choice->FindString(item, true));
    vxtest::SendCommand(choice, choice->GetId(), wxEVT_CHOICE);
    pressed_.insert(choice);
  }
  // Text typed over what the box held (a text event per change).
  void Type(wxWindow* labelled, const wxString& text) {
    auto* box = ChildOf<wxTextCtrl>(labelled);
    ASSERT_NE(box, nullptr);
    box->SetValue(text);
    pressed_.insert(box);
  }
  void Spin(wxWindow* labelled, int value) {
    auto* spin = ChildOf<wxSpinCtrl>(labelled);
    ASSERT_NE(spin, nullptr);
    spin->SetValue(value);
    vxtest::SendCommand(spin, spin->GetId(), wxEVT_SPINCTRL);
    pressed_.insert(spin);
  }
  // The dialog's controls that no press reached, by class and name.
  wxString NotPressed(wxWindow* dialog) const {
    std::vector<wxWindow*> controls;
    CollectControls(dialog, controls);
    wxString missed;
    for (wxWindow* control : controls)
      if (!pressed_.count(control))
        missed << control->GetClassInfo()->GetClassName() << " " << control->GetName() << "; ";
    return missed;
  }

 private:
  std::set<wxWindow*> pressed_;
};

class FicDialogTest : public fictest::FicWindowTest {
 protected:
  void SetUp() override {
    (void)registered;
    FicWindowTest::SetUp();
    ffnserver->ClearRequests();
  }
  void TearDown() override {
    for (wxWeakRef<wxWindow>& w : windows)
      if (auto* d = dynamic_cast<vxDown_DialogCore*>(w.get())) vxtest::WaitFor([&] { return !d->RunActive(); });
    FicWindowTest::TearDown();
  }
  vxDown_Dialog2* OpenByMenu() {
    vxtest::SendCommand(frame, 6109);
    vxDown_Dialog2* found = nullptr;
    for (wxWindow* child : frame->GetChildren())
      if (auto* d = dynamic_cast<vxDown_Dialog2*>(child)) found = d;
    if (found) windows.emplace_back(found);
    return found;
  }
  static void Start(vxDown_DialogCore* d) {
    vxtest::SendCommand(d->GetProgressPanel()->StartStopButton(), vxID_PP_STARTSTOP, wxEVT_BUTTON);
  }
  static bool Idle(vxDown_DialogCore* d) {
    return !d->RunActive() && d->GetProgressPanel()->StartStopButton()->IsEnabled();
  }
  static wxButton* PauseButton(vxDown_DialogCore* d) {
    return dynamic_cast<wxButton*>(d->GetProgressPanel()->FindWindow(vxID_PP_PAUSE));
  }
  // Starts the dialog's address and waits for the run's end.
  static vx_PPS RunToItsEnd(vxDown_DialogCore* d) {
    Start(d);
    EXPECT_TRUE(vxtest::WaitFor([&] { return Idle(d); }));
    return d->GetProgressPanel()->GetStatus();
  }
  // Every control of a URL dialog pressed in turn, as a user trying them
  // all would: an address with a title and the copy-name button, the
  // directory and back with a subdirectory picked in each, the size guide,
  // Pause (not yet usable), a file-name base, and Start on an address the
  // parser refuses. The URL box holds `address` at the end.
  void PressEveryControl(ControlPresser& user, vxDown_Dialog2* dialog, vxtest::MessageRecorder& messages,
                         const wxString& address) {
    const wxString host = ffnsite::FFNBase().AfterFirst('/').AfterFirst('/');
    user.Type(dialog->GetUrlBox(), host + "/s/3004/5/Night-Watch");
    user.Click(dynamic_cast<wxButton*>(dialog->FindWindow(vxID_FICDOWN_COPYNAME)));
    EXPECT_EQ(dialog->GetFilenameBox()->GetValue(), "Night-Watch");
    messages.QueueDirectory(wxString::FromUTF8(otherdir));
    user.Click(dynamic_cast<wxButton*>(dialog->FindWindow(vxID_FICDOWN_DIRECTORY)));
    user.Pick(dialog->GetSubdirChoice(), "beta");
    messages.QueueDirectory(wxString::FromUTF8(downloads));
    user.Click(dynamic_cast<wxButton*>(dialog->FindWindow(vxID_FICDOWN_DIRECTORY)));
    user.Pick(dialog->GetSubdirChoice(), "alpha");
    user.Spin(dialog->GetSizeGuide(), 50);
    user.Click(PauseButton(dialog));
    user.Type(dialog->GetFilenameBox(), "Night-Watch");
    user.Type(dialog->GetUrlBox(), "http://" + host + "/s/x/1/");
    user.Click(dialog->GetProgressPanel()->StartStopButton());
    EXPECT_EQ(dialog->GetProgressPanel()->GetStatus(), vxp_NOTSTARTED);
    user.Type(dialog->GetUrlBox(), address);
  }
  // The subdirectories the presses pick: downloads/alpha, other/beta.
  void MakeSubdirectories() {
    vxtest::MakeDir("downloads/alpha");
    otherdir = vxtest::MakeDir("other");
    vxtest::MakeDir("other/beta");
  }

  // The dialogs of the frame, shown or hidden.
  std::vector<vxDown_DialogCore*> Dialogs() const {
    std::vector<vxDown_DialogCore*> found;
    for (wxWindow* child : frame->GetChildren())
      if (auto* d = dynamic_cast<vxDown_DialogCore*>(child)) found.push_back(d);
    return found;
  }
  // A two-chapter AO3 download whose chapter 2 answers 500 until the test
  // serves it, started in the dialog and waiting for Resume after its
  // round.
  void WaitForResume(vxDown_Dialog2* dialog) {
    // A round's pause is taken, however slow the window.
    vxDown::timings.cycle_pause_ms = 120000;
    ao3server->ServeBody("/works/6601", AO3ChapterPage(1, "<p>Hello.</p>"));
    ao3server->Script(kChapter2, vxtest::LoopbackResponse::Status(500, "<html>Later</html>"));
    vxProgressPanelSingle* panel = dialog->GetProgressPanel();
    const size_t asked = ao3server->RequestCount(kChapter2);
    dialog->GetUrlBox()->SetValue(ao3con::AO3Base() + "/works/6601");
    panel->StartStopButton()->SetFocus();  // where a click on Start leaves it
    Start(dialog);
    EXPECT_TRUE(vxtest::WaitFor([&] { return panel->GetStatus() == vxp_PAUSED; })) << panel->GetStatusText();
    EXPECT_EQ(vxtest::ShownText(panel->StatusWindow()), "AUTO PAUSED");
    EXPECT_EQ(panel->PauseButton()->GetLabel(), "Resume");
    EXPECT_GT(ao3server->RequestCount(kChapter2), asked);
  }
  // A real Escape hides the dialog with its live run.
  static void HideByEscape(vxDown_DialogCore* dialog) {
    EXPECT_TRUE(vxtest::PressEscape(dialog));
    EXPECT_TRUE(vxtest::WaitFor([&] { return !dialog->IsShown(); }));
    EXPECT_TRUE(dialog->RunActive());
  }
  // A download waiting for Resume in a dialog of the menu, hidden by a
  // real Escape.
  vxDown_Dialog2* HideAWaitingRun() {
    vxDown_Dialog2* dialog = OpenByMenu();
    if (dialog == nullptr) return nullptr;
    WaitForResume(dialog);
    HideByEscape(dialog);
    return dialog;
  }
  // Stops the dialog's run and waits for its end.
  static void StopToItsEnd(vxDown_DialogCore* dialog) {
    Start(dialog);  // the button is Stop now
    EXPECT_TRUE(vxtest::WaitFor([&] { return Idle(dialog); }));
    EXPECT_EQ(vxtest::ShownText(dialog->GetProgressPanel()->StatusWindow()), "HALTED");
  }

  static constexpr const char* kChapter2 = "/works/6601/chapters/72";
  std::string otherdir;

};

// The user's Pause takes the focus from its button, disabled until the
// pause is taken: a real Escape still hides the dialog with its paused run,
// and Tools > Fic Download brings back that run, not a new dialog, every
// button with its label however often the dialog is hidden and brought back.
TEST_F(FicDialogTest, EscapeAfterPauseHidesTheDialogAndTheMenuBringsBackThatRun) {
  vxtest::MessageRecorder messages;
  vxDown::timings.busy_wait_ms = 120000;  // the site's wait outlasts the test: the pause ends it
  vxDown::timings.busy_wait_cap_ms = 120000;
  const std::string path = "/s/1801/1/";
  ffnserver->Script(path, vxtest::LoopbackResponse::Status(503, "<html>Later</html>"));
  vxDown_Dialog2* dialog = OpenByMenu();
  ASSERT_NE(dialog, nullptr);
  vxProgressPanelSingle* panel = dialog->GetProgressPanel();
  dialog->GetUrlBox()->SetValue(ffnsite::FFNBase() + path);
  Start(dialog);
  ASSERT_TRUE(vxtest::WaitFor([&] { return panel->GetStatusText() == "RETRYING"; })) << panel->GetStatusText();
  panel->PauseButton()->SetFocus();  // where a click on Pause leaves it
  vxtest::SendCommand(panel->PauseButton(), vxID_PP_PAUSE, wxEVT_BUTTON);
  ASSERT_TRUE(vxtest::WaitFor([&] { return panel->GetStatus() == vxp_PAUSED; })) << panel->GetStatusText();
  for (const char* round : {"first", "second", "third"}) {
    SCOPED_TRACE(round);
    HideByEscape(dialog);
    vxtest::SendCommand(frame, vxID_FICDOWNLOAD);
    ASSERT_EQ(Dialogs(), std::vector<vxDown_DialogCore*>{dialog});
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(vxtest::ShownText(panel->StatusWindow()), "PAUSED");
    const std::vector<std::pair<wxButton*, wxString>> buttons = {{panel->StartStopButton(), "Stop"},
                                                                 {panel->PauseButton(), "Resume"}};
    for (const auto& [button, label] : buttons) {
      EXPECT_EQ(button->GetLabel(), label);
      EXPECT_TRUE(button->IsEnabled()) << label;
      EXPECT_TRUE(vxtest::WaitFor([&] { return vxtest::FitsItsLabel(button); })) << label;
    }
  }
  EXPECT_EQ(ffnserver->RequestCount(path), 1u);
  StopToItsEnd(dialog);
  EXPECT_EQ(messages.Count(), 0u);
}

// Two downloads waiting for Resume, each hidden by Escape: Tools > Fic
// Download brings back each in turn, the one hidden longest first, also
// when the one it brought back is hidden again.
TEST_F(FicDialogTest, TheMenuReachesEveryHiddenWaitingRun) {
  vxtest::MessageRecorder messages;
  vxDown_Dialog2* first = OpenByMenu();
  ASSERT_NE(first, nullptr);
  vxDown_Dialog2* second = OpenByMenu();  // the first is in view
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, first);
  WaitForResume(first);
  WaitForResume(second);
  HideByEscape(first);
  HideByEscape(second);
  for (vxDown_Dialog2* expected : {first, second, first, second}) {
    SCOPED_TRACE(expected == first ? "first" : "second");
    vxtest::SendCommand(frame, vxID_FICDOWNLOAD);
    ASSERT_EQ(Dialogs().size(), 2u);
    EXPECT_TRUE(expected->IsShown());
    EXPECT_FALSE((expected == first ? second : first)->IsShown());
    EXPECT_EQ(vxtest::ShownText(expected->GetProgressPanel()->StatusWindow()), "AUTO PAUSED");
    HideByEscape(expected);
  }
  // Both back, and each stops from its own dialog.
  vxtest::SendCommand(frame, vxID_FICDOWNLOAD);
  vxtest::SendCommand(frame, vxID_FICDOWNLOAD);
  ASSERT_EQ(Dialogs().size(), 2u);
  for (vxDown_Dialog2* dialog : {first, second}) {
    EXPECT_TRUE(dialog->IsShown());
    StopToItsEnd(dialog);
  }
  EXPECT_EQ(messages.Count(), 0u);
}

// A user types into the URL box with real keys, the box having the focus
// of the active dialog.
void TypeKeys(vxDown_Dialog2* dialog, const wxString& text) {
  dialog->Raise();
  ASSERT_TRUE(vxtest::WaitFor([&] { return dialog->IsActive(); }));
  auto* box = ChildOf<wxTextCtrl>(dialog->GetUrlBox());
  ASSERT_NE(box, nullptr);
  box->SetFocus();
  box->SetInsertionPointEnd();
  ASSERT_TRUE(vxtest::WaitFor([&] { return wxWindow::FindFocus() == box; }));
  wxUIActionSimulator keys;
  keys.Text(text.utf8_str());
  vxtest::PumpEvents();
}

// The story's lines as drawn: title, author, parts and id.
wxString DrawnStory(vxDown_DialogCore* dialog) {
  return vxtest::ShownText(dialog->GetTitleLabel()) + " " + vxtest::ShownText(dialog->GetByLabel()) +
         vxtest::ShownText(dialog->GetAuthorLabel()) + " / " + vxtest::ShownText(dialog->GetPartsLabel()) + " / " +
         vxtest::ShownText(dialog->GetIdLabel());
}

// A user's click on the button with the mouse, its window in front.
void ClickWithTheMouse(wxButton* button) {
  wxUIActionSimulator mouse;
  const wxRect rect = button->GetScreenRect();
  mouse.MouseMove(rect.GetPosition() + rect.GetSize() / 2);
  vxtest::PumpEvents();
  mouse.MouseClick();
  vxtest::PumpEvents();
}

// A download of a five-chapter story, each chapter coming when the test
// lets it, hidden while it runs (by a real Escape and by the window
// manager's close) and brought back each time by Tools > Fic Download, a
// chapter coming while it is hidden, is drawn as a dialog never hidden:
// paused, its button reads "Resume" and its status word is whole as GTK
// lays them out; resumed, the button reads "Pause" again; the story's lines
// stay. Each check waits until GTK has laid the dialog out, a window
// manager's frame around the dialog brought back included: a relayout GTK
// dropped then leaves the new label at 1 x 1 for good.
TEST_F(FicDialogTest, ADialogBroughtBackDrawsItsPauseResumeAndStatusWhole) {
  vxtest::MessageRecorder messages;
  constexpr unsigned kChapters = 5;
  ao3server->ServeBody("/works/6601", AO3ChapterPage(1, "<p>Hello.</p>", kChapters));
  for (unsigned chapter = 2; chapter <= kChapters; ++chapter) {
    vxtest::LoopbackResponse page =
        vxtest::LoopbackResponse::Held(AO3ChapterPage(chapter, "<p>Hello.</p>", kChapters));
    page.releasesHeld = chapter - 1;  // one chapter for each Release
    ao3server->Script("/works/6601/chapters/7" + std::to_string(chapter), page);
  }
  vxDown_Dialog2* dialog = OpenByMenu();
  ASSERT_NE(dialog, nullptr);
  vxProgressPanelSingle* panel = dialog->GetProgressPanel();
  dialog->GetUrlBox()->SetValue(ao3con::AO3Base() + "/works/6601");
  Start(dialog);
  ASSERT_TRUE(ao3server->WaitForRequests(2));
  const wxString story = "Lantern Row by wren / 5 Parts / Fic ID : 6601";
  ASSERT_TRUE(vxtest::WaitFor([&] { return DrawnStory(dialog) == story; })) << DrawnStory(dialog);
  size_t asked = 2;
  for (const char* close : {"Escape", "the window manager's close"}) {
    SCOPED_TRACE(close);
    if (close == std::string("Escape"))
      HideByEscape(dialog);
    else
      dialog->Close();
    ASSERT_TRUE(vxtest::Withdrawn(dialog));
    ao3server->Release();  // a chapter comes while the dialog is hidden
    ASSERT_TRUE(ao3server->WaitForRequests(++asked));
    vxtest::SendCommand(frame, vxID_FICDOWNLOAD);
    ASSERT_EQ(Dialogs(), std::vector<vxDown_DialogCore*>{dialog});
    ASSERT_TRUE(vxtest::WaitFor([&] { return dialog->IsShownOnScreen() && dialog->IsActive(); }));
    ASSERT_TRUE(vxtest::LaidOut(dialog));
  }
  wxButton* pause = panel->PauseButton();
  wxStaticText* status = panel->StatusWindow();
  ClickWithTheMouse(pause);
  ao3server->Release();  // chapter 4 comes; the run pauses after it
  ASSERT_TRUE(vxtest::WaitFor([&] { return panel->GetStatus() == vxp_PAUSED; })) << panel->GetStatusText();
  EXPECT_EQ(pause->GetLabel(), "Resume");
  EXPECT_EQ(status->GetLabelText(), "PAUSED");
  ASSERT_TRUE(vxtest::LaidOut(dialog));
  EXPECT_TRUE(vxtest::DrawsWholeText(pause));
  EXPECT_TRUE(vxtest::DrawsWholeText(status));

  ClickWithTheMouse(pause);
  ASSERT_TRUE(vxtest::WaitFor([&] { return panel->GetStatus() == vxp_WORKING && pause->IsEnabled(); }))
      << panel->GetStatusText();
  EXPECT_EQ(pause->GetLabel(), "Pause");
  EXPECT_EQ(status->GetLabelText(), "WORKING");
  ASSERT_TRUE(vxtest::LaidOut(dialog));
  EXPECT_TRUE(vxtest::DrawsWholeText(pause));
  EXPECT_TRUE(vxtest::DrawsWholeText(status));
  EXPECT_EQ(DrawnStory(dialog), story);
  for (wxStaticText* line : {dialog->GetTitleLabel(), dialog->GetByLabel(), dialog->GetAuthorLabel(),
                             dialog->GetPartsLabel(), dialog->GetIdLabel()})
    EXPECT_TRUE(vxtest::DrawsWholeText(line)) << line->GetLabelText();

  ao3server->Release();  // the last chapter
  ASSERT_TRUE(vxtest::WaitFor([&] { return Idle(dialog); }));
  EXPECT_EQ(vxtest::ShownText(status), "DONE");
  ASSERT_TRUE(vxtest::LaidOut(dialog));
  EXPECT_TRUE(vxtest::DrawsWholeText(status));
  EXPECT_EQ(messages.Count(), 0u);
}

// While a download waits for Resume its URL box takes no keys and the
// controls that choose the fic and its file are off: typing, or a text put
// there, leaves the run's story in the box. Once the run has ended they
// are usable again and a new address clears the story.
TEST_F(FicDialogTest, AWaitingRunsStoryCannotBeEditedAway) {
  vxtest::MessageRecorder messages;
  vxDown_Dialog2* dialog = OpenByMenu();
  ASSERT_NE(dialog, nullptr);
  WaitForResume(dialog);
  const wxString story = "Lantern Row by wren / 2 Parts / Fic ID : 6601";
  ASSERT_EQ(DrawnStory(dialog), story);
  const wxString address = dialog->GetUrlBox()->GetValue();
  std::vector<wxWindow*> choices = {dialog->GetFilenameBox(), dialog->GetSizeGuide(), dialog->GetSubdirChoice(),
                                    dialog->FindWindow(vxID_FICDOWN_DIRECTORY),
                                    dialog->FindWindow(vxID_FICDOWN_COPYNAME)};
  auto* box = ChildOf<wxTextCtrl>(dialog->GetUrlBox());
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->IsEditable());
  for (wxWindow* control : choices) EXPECT_FALSE(control->IsEnabled()) << control->GetName();

  TypeKeys(dialog, "x");
  EXPECT_EQ(dialog->GetUrlBox()->GetValue(), address);
  dialog->GetUrlBox()->SetValue(ao3con::AO3Base() + "/works/6602");
  EXPECT_EQ(DrawnStory(dialog), story);
  EXPECT_NE(dialog->GetShownExtract(), nullptr);
  EXPECT_EQ(vxtest::ShownText(dialog->GetProgressPanel()->StatusWindow()), "AUTO PAUSED");

  StopToItsEnd(dialog);
  EXPECT_TRUE(box->IsEditable());
  for (wxWindow* control : choices) EXPECT_TRUE(control->IsEnabled()) << control->GetName();
  dialog->GetUrlBox()->SetValue(wxString());
  TypeKeys(dialog, "ab");
  EXPECT_EQ(dialog->GetUrlBox()->GetValue(), "ab");
  EXPECT_EQ(DrawnStory(dialog), " by  / Unknown partcount / Fic ID : ");
  EXPECT_EQ(messages.Count(), 0u);
}

// At 560 x 640 a failed download's long reason leaves the status word on
// the gauge's line, not floating below it, and the file name readable;
// nothing is cramped and GTK says nothing.
TEST_F(FicDialogTest, TheDialogAt560By640KeepsItsStatusOnItsLineWithALongReason) {
  vxtest::MessageRecorder messages;
  vxtest::ToolkitLogRecorder gtk;
  const std::string path = "/s/1901/1/";
  ffnserver->Script(path, vxtest::LoopbackResponse::Status(403, "<html>We're sorry.</html>"));
  vxDown_Dialog2* dialog = OpenByMenu();
  ASSERT_NE(dialog, nullptr);
  dialog->SetSize(560, 640);
  ASSERT_TRUE(vxtest::HasGivenSize(dialog, wxSize(560, 640))) << dialog->GetSize().x << "x" << dialog->GetSize().y;
  dialog->GetUrlBox()->SetValue(ffnsite::FFNBase() + path);
  ASSERT_EQ(RunToItsEnd(dialog), vxp_FAILED);
  vxtest::PumpEvents();
  vxProgressPanelSingle* panel = dialog->GetProgressPanel();
  EXPECT_EQ(vxtest::ShownText(panel->StatusWindow()), "FAILED");
  const wxRect status = panel->StatusWindow()->GetScreenRect();
  const wxRect line = panel->ItemGauge()->LineWindow()->GetScreenRect();
  const int centre = status.y + status.height / 2, lineCentre = line.y + line.height / 2;
  EXPECT_LE(std::abs(centre - lineCentre), status.height)
      << "status " << status.y << "+" << status.height << ", line " << line.y << "+" << line.height;
  auto* name = ChildOf<wxTextCtrl>(dialog->GetFilenameBox());
  ASSERT_NE(name, nullptr);
  EXPECT_GE(name->GetClientSize().GetWidth(), name->GetTextExtent(name->GetValue()).GetWidth())
      << name->GetValue() << " in " << name->GetClientSize().GetWidth();
  EXPECT_THAT(vxtest::CrampedWindows(dialog), ::testing::IsEmpty());
  EXPECT_THAT(vxtest::CutLabelsWithoutTip(dialog), ::testing::IsEmpty());
  EXPECT_THAT(gtk.Messages(), ::testing::IsEmpty());
  EXPECT_EQ(messages.Count(), 0u);
}

}  // namespace

TEST_F(FicDialogTest, MenuOpensTheUrlDialog) {
  vxtest::MessageRecorder messages;
  vxDown_Dialog2* dialog = OpenByMenu();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->IsShown());
  EXPECT_FALSE(dialog->IsModal());
  EXPECT_EQ(dialog->GetId(), 6230);
  EXPECT_EQ(dialog->GetTitle(), "Download a Fic");
  EXPECT_EQ(dialog->GetName(), "vxDown_Dialog2");
  EXPECT_TRUE(vxtest::HasGivenSize(dialog, wxSize(760, 305))) << dialog->GetSize().x << "x" << dialog->GetSize().y;
  EXPECT_EQ(dialog->GetFilenameBox()->GetValue(), "GenericFileName");
  EXPECT_EQ(dialog->GetProgressPanel()->GetName(), "Fanfic Download Progress Panel");
  EXPECT_EQ(dialog->GetPartsLabel()->GetLabel(), "Unknown partcount");
  auto* copy = dynamic_cast<wxButton*>(dialog->FindWindow(vxID_FICDOWN_COPYNAME));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetLabel(), "c");
  auto* dir = dynamic_cast<wxButton*>(dialog->FindWindow(vxID_FICDOWN_DIRECTORY));
  ASSERT_NE(dir, nullptr);
  EXPECT_EQ(dir->GetLabel(), "Directory...");
}

TEST_F(FicDialogTest, RefusedUrlShowsItsBoxAndStartWorksAgain) {
  vxtest::MessageRecorder messages;
  vxDown_Dialog2* dialog = OpenByMenu();
  ASSERT_NE(dialog, nullptr);
  dialog->GetUrlBox()->SetValue("not a story address");
  Start(dialog);
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Messages()[0].caption, "Error!");
  EXPECT_EQ(messages.Messages()[0].text, "The URL is not a valid URL!");
  EXPECT_TRUE(Idle(dialog));
  EXPECT_EQ(dialog->GetProgressPanel()->GetStatus(), vxp_NOTSTARTED);
  EXPECT_TRUE(ffnserver->Requests().empty());
}

TEST_F(FicDialogTest, CopyNameOnlyForAnAcceptedUrl) {
  vxtest::MessageRecorder messages;
  vxDown_Dialog2* dialog = OpenByMenu();
  ASSERT_NE(dialog, nullptr);
  const wxString host = ffnsite::FFNBase().AfterFirst('/').AfterFirst('/');
  for (const wxString& refused : {wxString(""), wxString("nonsense/s/1/2/Title"), host + "/s/x/2/Title"}) {
    dialog->GetUrlBox()->SetValue(refused);
    vxtest::SendCommand(dialog, vxID_FICDOWN_COPYNAME, wxEVT_BUTTON);
    EXPECT_EQ(dialog->GetFilenameBox()->GetValue(), "GenericFileName") << refused;
  }
  dialog->GetUrlBox()->SetValue(" " + host + "/s/1204/2/Night-Watch ");
  vxtest::SendCommand(dialog, vxID_FICDOWN_COPYNAME, wxEVT_BUTTON);
  EXPECT_EQ(dialog->GetFilenameBox()->GetValue(), "Night-Watch");
  EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(FicDialogTest, SubdirectoriesAreTheVisibleFolders) {
  vxtest::MessageRecorder messages;
  vxtest::MakeDir("downloads/alpha");
  vxtest::MakeDir("downloads/.hidden");
  ASSERT_TRUE(vxtest::WriteFileBytes(downloads + "/file.txt", "x"));
  vxDown_Dialog2* dialog = OpenByMenu();
  ASSERT_NE(dialog, nullptr);
  wxChoice* choice = dialog->GetSubdirChoice();
  ASSERT_EQ(choice->GetCount(), 2u);
  EXPECT_EQ(choice->GetString(0), "");
  EXPECT_EQ(choice->GetString(1), "alpha");
  EXPECT_EQ(choice->GetSelection(), 0);
  EXPECT_EQ(dialog->GetFullDir(), wxString::FromUTF8(downloads));
  choice->SetSelection(1);
  EXPECT_EQ(dialog->GetFullDir(), wxString::FromUTF8(downloads + "/alpha"));
  // Another directory refills the list.
  const std::string other = vxtest::MakeDir("other");
  vxtest::MakeDir("other/beta");
  vxtest::MakeDir("other/gamma");
  messages.QueueDirectory(wxString::FromUTF8(other));
  vxtest::SendCommand(dialog, vxID_FICDOWN_DIRECTORY, wxEVT_BUTTON);
  ASSERT_EQ(messages.DirQuestions().size(), 1u);
  EXPECT_EQ(messages.DirQuestions()[0].text, "Select a directory");
  EXPECT_EQ(choice->GetCount(), 3u);
  EXPECT_EQ(choice->GetSelection(), 0);
  EXPECT_EQ(dialog->GetFullDir(), wxString::FromUTF8(other));
}

TEST_F(FicDialogTest, TypedUrlRunFillsTheBoxAndNamesTheFileAfterTheTitle) {
  vxtest::MessageRecorder messages;
  ffnserver->ServeBody("/s/1204/1/Night-Watch", FFNPage(1204, "Night Watch"));
  vxDown_Dialog2* dialog = OpenByMenu();
  ASSERT_NE(dialog, nullptr);
  const wxString host = ffnsite::FFNBase().AfterFirst('/').AfterFirst('/');
  dialog->GetUrlBox()->SetValue("  http://" + host + "/s/1204/3/Night-Watch  ");
  Start(dialog);
  EXPECT_EQ(dialog->GetUrlBox()->GetValue(), "http://" + host + "/s/1204/1/Night-Watch");
  ASSERT_TRUE(vxtest::WaitFor([&] { return Idle(dialog); }));
  EXPECT_EQ(dialog->GetProgressPanel()->GetStatus(), vxp_DONE) << dialog->GetProgressPanel()->GetStatusText();
  EXPECT_EQ(dialog->GetTitleLabel()->GetLabel(), "Night Watch");
  EXPECT_EQ(dialog->GetPartsLabel()->GetLabel(), "1 Part");
  EXPECT_EQ(dialog->GetIdLabel()->GetLabel(), "Fic ID : 1204");
  EXPECT_EQ(dialog->GetShownExtract(), nullptr);
  EXPECT_TRUE(vxtest::FileExists(downloads + "/Night_Watch.html"));
  EXPECT_TRUE(dialog->GetFilenameBox()->IsEnabled());
  // A second start in the same dialog works too.
  Start(dialog);
  ASSERT_TRUE(vxtest::WaitFor([&] { return Idle(dialog); }));
  EXPECT_EQ(dialog->GetProgressPanel()->GetStatus(), vxp_DONE);
  EXPECT_EQ(ffnserver->RequestCount("/s/1204/1/Night-Watch"), 2u);
}

TEST_F(FicDialogTest, ResultDialogKeepsItsFicForEveryRunAndRunsOnWhenClosed) {
  vxtest::MessageRecorder messages;
  ffnserver->Script("/s/1300/1/", vxtest::LoopbackResponse::Held(FFNPage(1300, "Late Night")));
  auto extract = std::make_unique<vxFicExtract_FFN>();
  extract->fic_id = 1300;
  extract->part_count = 1;
  extract->fic_title = "Late Night";
  extract->author_name = "kestrel";
  auto* dialog = new vxDown_Dialog(frame, wxID_ANY, "", std::move(extract));
  dialog->Show();
  wxWeakRef<wxWindow> alive(dialog);
  windows.emplace_back(dialog);
  EXPECT_EQ(dialog->GetName(), "vxDown_Dialog");
  EXPECT_TRUE(vxtest::HasGivenSize(dialog, wxSize(705, 245))) << dialog->GetSize().x << "x" << dialog->GetSize().y;
  EXPECT_EQ(dialog->GetFilenameBox()->GetValue(), "Late_Night");
  EXPECT_EQ(dialog->GetTitleLabel()->GetLabel(), "Late Night");
  Start(dialog);
  ASSERT_TRUE(dialog->RunActive());
  // Closing during the run hides the dialog; the run goes on to its file.
  dialog->Close();
  EXPECT_FALSE(dialog->IsShown());
  ffnserver->Release();
  ASSERT_TRUE(vxtest::WaitFor([&] { return !alive; }));
  EXPECT_TRUE(vxtest::FileExists(downloads + "/Late_Night.html"));
}

TEST_F(FicDialogTest, QuitStopsARunningDownloadAndWaitsForIt) {
  vxtest::MessageRecorder messages;
  ffnserver->Script("/s/1400/1/", vxtest::LoopbackResponse::Held(FFNPage(1400, "Slow Night")));
  vxDown_Dialog2* dialog = OpenByMenu();
  ASSERT_NE(dialog, nullptr);
  const wxString host = ffnsite::FFNBase().AfterFirst('/').AfterFirst('/');
  dialog->GetUrlBox()->SetValue(host + "/s/1400");
  Start(dialog);
  ASSERT_TRUE(dialog->RunActive());
  wxWeakRef<wxWindow> main(frame);
  wxWeakRef<wxWindow> alive(dialog);
  vxtest::SendCommand(frame, wxID_EXIT);
  // The frame stays until the run's thread has exited (its page is held
  // until the stop ends the fetch), then goes with the dialog.
  EXPECT_TRUE(main);
  ASSERT_TRUE(vxtest::WaitFor([&] { return !main; }));
  EXPECT_FALSE(alive);
  EXPECT_EQ(ffnserver->RequestCount("/s/1400/1/"), 1u);
}

TEST_F(FicDialogTest, NoFicSkeletonStartsNothing) {
  vxtest::MessageRecorder messages;
  vxDown_Dialog2* dialog = OpenByMenu();
  ASSERT_NE(dialog, nullptr);
  mainskelc.reset();
  const wxString host = ffnsite::FFNBase().AfterFirst('/').AfterFirst('/');
  dialog->GetUrlBox()->SetValue(host + "/s/1204");
  Start(dialog);
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Messages()[0].caption, "Error!");
  EXPECT_FALSE(dialog->RunActive());
  EXPECT_TRUE(Idle(dialog));
  EXPECT_TRUE(ffnserver->Requests().empty());
}

// Behind a proxy that wants a login, the line names the proxy and the
// login, and its tooltip has no words that blame the site; the site is
// asked nothing.
TEST_F(FicDialogTest, AProxysRefusalIsNotTheSites) {
  vxtest::LoopbackServer proxy;
  const std::string name = "127.0.0.1:" + std::to_string(proxy.Port());
  vxtest::LoopbackResponse login = vxtest::LoopbackResponse::Status(407);
  login.headers.push_back({"Proxy-Authenticate", "Basic realm=\"proxy\""});
  const std::string url = ffnsite::FFNBase().utf8_string() + "/s/1506/1/";
  proxy.Script(url, login);
  vxDown_Dialog2* dialog = OpenByMenu();
  ASSERT_NE(dialog, nullptr);
  vxLabeledGauge* gauge = dialog->GetProgressPanel()->ItemGauge();
  const wxString host = ffnsite::FFNBase().AfterFirst('/').AfterFirst('/');
  {
    const vxtest::ProxyEnvironment environment("http_proxy", "http://" + name);
    dialog->GetUrlBox()->SetValue(host + "/s/1506");
    Start(dialog);
    ASSERT_TRUE(vxtest::WaitFor([&] { return Idle(dialog); }));
  }
  EXPECT_EQ(dialog->GetProgressPanel()->GetStatus(), vxp_FAILED);
  const wxString drawn = vxtest::ShownText(gauge->LineWindow());
  EXPECT_TRUE(drawn.StartsWith("The proxy " + name + " did not take")) << drawn;
  EXPECT_TRUE(gauge->GetLine().StartsWith("The proxy " + name +
                                          " did not take the login: 407 Proxy Authentication Required."))
      << gauge->GetLine();
  const wxString tip = vxtest::ToolTipOf(gauge->LineWindow());
  EXPECT_TRUE(tip.StartsWith(gauge->GetLine())) << tip;
  EXPECT_FALSE(tip.Contains(vxDown::FetchResult2String(vxDown::vxfr_REFUSED))) << tip;
  EXPECT_EQ(proxy.RequestCount(url), 1u);
  EXPECT_EQ(ffnserver->Requests().size(), 0u);
}

// What the site did leads the dialog's line as it is drawn, the whole line
// is in its tooltip, and a wider dialog shows more of it. A check page is
// never called incomplete, a busy site is asked again, and Stop ends a
// transfer the site never answers.
TEST_F(FicDialogTest, TheSitesAnswerLeadsTheDrawnLine) {
  vxtest::MessageRecorder messages;
  const std::string check = vxtest::ReadFileBytes(vxtest::FixturePath("net/check_ellipsis.html"));
  enum class Then { vxEND, vxSTOP_WHILE_HUNG };
  struct Case {
    const char* name;
    unsigned id;
    std::vector<vxtest::LoopbackResponse> answers;  // the last one stands
    Then then;
    vx_PPS status;
    size_t requests;
    std::string drawn;  // how the drawn line starts
    const char* tipHas = "";
  };
  const std::vector<Case> cases = {
      {"403", 1501, {vxtest::LoopbackResponse::Status(403, "<html>We're sorry.</html>")}, Then::vxEND, vxp_FAILED, 1,
       "FanFiction.Net refused the page: HTTP 403 Forbidden."},
      {"200 check page", 1502, {vxtest::LoopbackResponse::Page(check)}, Then::vxEND, vxp_FAILED, 1,
       "FanFiction.Net only serves web browsers now"},
      {"503, then the chapter", 1503,
       {vxtest::LoopbackResponse::Status(503, "<html>Later</html>"), vxtest::LoopbackResponse::Page(FFNPage(1503, "Dawn"))},
       Then::vxEND, vxp_DONE, 2, "Done with"},
      {"a site that never answers", 1504, {vxtest::LoopbackResponse::Held(FFNPage(1504, "Dusk"))},
       Then::vxSTOP_WHILE_HUNG, vxp_HALTED, 1, "Stopped at Part 1"},
      // A whole page that is not the chapter is not asked again; the
      // parser's words are detail, in the tooltip.
      {"a whole page that is not the chapter", 1505,
       {vxtest::LoopbackResponse::Page("<html><head><title>FanFiction</title></head><body><p>Back soon.</p></body></html>")},
       Then::vxEND, vxp_FAILED, 1, "FanFiction.Net sent a page that Vorlix cannot read. Failed at Part 1",
       "Parsing Error (page was not as expected)! :"},
  };
  vxDown_Dialog2* dialog = OpenByMenu();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->HasFlag(wxRESIZE_BORDER));
  vxLabeledGauge* gauge = dialog->GetProgressPanel()->ItemGauge();
  const wxString host = ffnsite::FFNBase().AfterFirst('/').AfterFirst('/');
  const long quick_transfer = vxDown::timings.transfer_ms;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = "/s/" + std::to_string(c.id) + "/1/";
    for (size_t i = 0; i + 1 < c.answers.size(); ++i) ffnserver->Queue(path, c.answers[i]);
    ffnserver->Script(path, c.answers.back());
    dialog->GetUrlBox()->SetValue(host + "/s/" + std::to_string(c.id));
    // The fetch thread reads the timings: they change only between runs.
    if (c.then == Then::vxSTOP_WHILE_HUNG) vxDown::timings.transfer_ms = 120000;  // far beyond the wait below
    Start(dialog);
    if (c.then == Then::vxSTOP_WHILE_HUNG) {
      ASSERT_TRUE(ffnserver->WaitForRequests(1));
      ASSERT_TRUE(vxtest::WaitFor([&] { return dialog->GetProgressPanel()->InProgress(); }));
      Start(dialog);  // the button is Stop now
    }
    ASSERT_TRUE(vxtest::WaitFor([&] { return Idle(dialog); }));
    vxDown::timings.transfer_ms = quick_transfer;
    EXPECT_EQ(dialog->GetProgressPanel()->GetStatus(), c.status) << gauge->GetLine();
    EXPECT_EQ(ffnserver->RequestCount(path), c.requests);
    const wxString drawn = vxtest::ShownText(gauge->LineWindow());
    EXPECT_TRUE(drawn.StartsWith(wxString::FromUTF8(c.drawn))) << drawn;
    const wxString tip = vxtest::ToolTipOf(gauge->LineWindow());
    EXPECT_TRUE(tip.StartsWith(gauge->GetLine()));
    EXPECT_TRUE(tip.Contains(c.tipHas)) << tip;
    EXPECT_FALSE(tip.EndsWith(":")) << tip;
    EXPECT_FALSE(gauge->GetLine().Contains("incomplete")) << gauge->GetLine();
    ffnserver->ClearRequests();
  }
  ffnserver->Release();

  // The line of a failure, in a dialog made wider: the line gets the room,
  // and at least as much of it is drawn.
  ffnserver->Script("/s/1505/1/", vxtest::LoopbackResponse::Status(403, "<html>We're sorry.</html>"));
  dialog->GetUrlBox()->SetValue(host + "/s/1505");
  Start(dialog);
  ASSERT_TRUE(vxtest::WaitFor([&] { return Idle(dialog); }));
  const wxString narrow = vxtest::ShownText(gauge->LineWindow());
  const int narrowWidth = gauge->LineWindow()->GetSize().GetWidth();
  EXPECT_TRUE(narrow.StartsWith("FanFiction.Net refused")) << narrow;
  dialog->SetSize(1200, 305);
  ASSERT_TRUE(vxtest::WaitFor([&] { return gauge->LineWindow()->GetSize().GetWidth() >= narrowWidth + 300; }))
      << gauge->LineWindow()->GetSize().GetWidth();
  const wxString wide = vxtest::ShownText(gauge->LineWindow());
  EXPECT_GE(wide.length(), narrow.length());
  EXPECT_TRUE(wide == gauge->GetLine() || wide.length() > narrow.length()) << wide;
}

// A round of failed tries pauses the download at the dialog's own size,
// laid out last around a shorter word: the status word is drawn whole
// beside the gauge, never under it, and the line, cut at the gauge's
// width, is whole in its tooltip; so after Stop.
TEST_F(FicDialogTest, AnAutoPausedRunKeepsItsWordBesideTheGaugeAndItsReasonWholeInTheTooltip) {
  vxtest::MessageRecorder messages;
  const std::string path = "/s/1601/1/";
  ffnserver->Script(path, vxtest::LoopbackResponse::Status(500, "<html>Later</html>"));
  vxDown_Dialog2* dialog = OpenByMenu();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(vxtest::HasGivenSize(dialog, wxSize(760, 305)));
  vxProgressPanelSingle* panel = dialog->GetProgressPanel();
  vxLabeledGauge* gauge = panel->ItemGauge();
  const wxString host = ffnsite::FFNBase().AfterFirst('/').AfterFirst('/');
  const wxString reason = "FanFiction.Net could not serve the page: HTTP 500 Internal Server Error after ";
  // The word drawn whole, clear of the gauge and of the buttons.
  const auto expectWordBesideTheGauge = [&](const wxString& word) {
    vxtest::PumpEvents();
    EXPECT_EQ(panel->GetStatusText(), word);
    EXPECT_EQ(vxtest::ShownText(panel->StatusWindow()), word);
    const wxRect status = panel->StatusWindow()->GetRect();
    for (wxWindow* other : std::vector<wxWindow*>{gauge, panel->StartStopButton(), panel->PauseButton()})
      EXPECT_FALSE(status.Intersects(other->GetRect()))
          << word << " at " << status.x << "+" << status.width << ", " << other->GetName() << " at "
          << other->GetRect().x;
  };
  // A first run ends DONE, and the dialog, made wider and back, is laid
  // out around that short word.
  ffnserver->ServeBody("/s/1600/1/", FFNPage(1600, "Dawn"));
  dialog->GetUrlBox()->SetValue(host + "/s/1600");
  ASSERT_EQ(RunToItsEnd(dialog), vxp_DONE) << gauge->GetLine();
  for (const wxSize size : {wxSize(900, 305), wxSize(760, 305)}) {
    dialog->SetSize(size);
    ASSERT_TRUE(vxtest::HasGivenSize(dialog, size));
    vxtest::PumpEvents();
  }
  expectWordBesideTheGauge("DONE");
  dialog->GetUrlBox()->SetValue(host + "/s/1601");
  vxDown::timings.cycle_pause_ms = 120000;  // a round's pause is taken, however slow the window
  Start(dialog);
  ASSERT_TRUE(vxtest::WaitFor([&] { return panel->GetStatus() == vxp_PAUSED; })) << panel->GetStatusText();
  expectWordBesideTheGauge("AUTO PAUSED");
  const wxString line = gauge->GetLine();
  EXPECT_TRUE(line.StartsWith(reason) && line.Contains(" tries") && line.Contains(". Paused at Part 1")) << line;
  const wxString drawn = vxtest::ShownText(gauge->LineWindow());
  EXPECT_NE(drawn, line) << "the line fits: the test shows nothing";
  EXPECT_TRUE(vxtest::ShowsStartOf(gauge->LineWindow(), line)) << drawn;
  EXPECT_TRUE(vxtest::ToolTipOf(gauge->LineWindow()).StartsWith(line)) << vxtest::ToolTipOf(gauge->LineWindow());

  Start(dialog);  // the button is Stop now
  ASSERT_TRUE(vxtest::WaitFor([&] { return Idle(dialog); }));
  expectWordBesideTheGauge("HALTED");
  EXPECT_TRUE(gauge->GetLine().StartsWith(reason) && gauge->GetLine().Contains(". Stopped at Part 1"))
      << gauge->GetLine();
  EXPECT_TRUE(vxtest::ToolTipOf(gauge->LineWindow()).StartsWith(gauge->GetLine()));
  EXPECT_EQ(messages.Count(), 0u);
}

// A title and a name the site sends as HTML are drawn as text and name the
// file; an address other than the shown fic's clears what the box shows,
// and Escape closes the dialog.
TEST_F(FicDialogTest, TheFicIsDrawnAsTextUntilANewUrl) {
  vxtest::MessageRecorder messages;
  ffnserver->ServeBody("/s/1210/1/", FFNPage(1210, "Night Watch &amp; Co"));
  vxDown_Dialog2* dialog = OpenByMenu();
  ASSERT_NE(dialog, nullptr);
  wxWeakRef<wxWindow> alive(dialog);
  const wxString host = ffnsite::FFNBase().AfterFirst('/').AfterFirst('/');
  dialog->GetUrlBox()->SetValue(host + "/s/1210");
  Start(dialog);
  ASSERT_TRUE(vxtest::WaitFor([&] { return Idle(dialog); }));
  ASSERT_EQ(dialog->GetProgressPanel()->GetStatus(), vxp_DONE) << dialog->GetProgressPanel()->GetStatusText();
  const auto drawn = [&] {
    return vxtest::ShownText(dialog->GetTitleLabel()) + " " + vxtest::ShownText(dialog->GetByLabel()) +
           vxtest::ShownText(dialog->GetAuthorLabel());
  };
  EXPECT_EQ(drawn(), "Night Watch & Co by kestrel");
  EXPECT_EQ(vxtest::ShownText(dialog->GetPartsLabel()), "1 Part");
  EXPECT_EQ(vxtest::ShownText(dialog->GetIdLabel()), "Fic ID : 1210");
  const std::string file = vxtest::ReadFileBytes(downloads + "/Night_Watch__Co.html");
  EXPECT_NE(file.find("FIC_TITLE;Night Watch &amp\\; Co;AUTHOR_NAME;kestrel;"), std::string::npos) << file;

  // The same address again changes nothing; another one clears the box.
  dialog->GetUrlBox()->SetValue(dialog->GetUrlBox()->GetValue() + " ");
  EXPECT_EQ(drawn(), "Night Watch & Co by kestrel");
  dialog->GetUrlBox()->SetValue(host + "/s/1211");
  EXPECT_EQ(drawn(), " by ");
  EXPECT_EQ(vxtest::ShownText(dialog->GetPartsLabel()), "Unknown partcount");
  EXPECT_EQ(vxtest::ShownText(dialog->GetIdLabel()), "Fic ID : ");
  EXPECT_EQ(dialog->GetShownExtract(), nullptr);

  // Escape, as GTK hands it to the dialog from the box that has the focus.
  wxKeyEvent escape(wxEVT_CHAR_HOOK);
  escape.m_keyCode = WXK_ESCAPE;
  escape.SetEventObject(dialog->GetUrlBox());
  dialog->GetEventHandler()->ProcessEvent(escape);
  ASSERT_TRUE(vxtest::WaitFor([&] { return !alive; }));
  EXPECT_EQ(messages.Count(), 0u);
}

// After a run Start has the focus again, so a real Escape closes the
// dialog; the Start button lost it while it was disabled during the run.
TEST_F(FicDialogTest, EscapeClosesTheDialogAfterARun) {
  vxtest::MessageRecorder messages;
  ffnserver->ServeBody("/s/1220/1/", FFNPage(1220, "Night Watch"));
  vxDown_Dialog2* dialog = OpenByMenu();
  ASSERT_NE(dialog, nullptr);
  wxWeakRef<wxWindow> alive(dialog);
  const wxString host = ffnsite::FFNBase().AfterFirst('/').AfterFirst('/');
  dialog->GetUrlBox()->SetValue(host + "/s/1220");
  // Where a click on Start leaves the focus.
  dialog->GetProgressPanel()->StartStopButton()->SetFocus();
  Start(dialog);
  ASSERT_TRUE(vxtest::WaitFor([&] { return Idle(dialog); }));
  ASSERT_EQ(dialog->GetProgressPanel()->GetStatus(), vxp_DONE) << dialog->GetProgressPanel()->GetStatusText();
  ASSERT_TRUE(vxtest::PressEscape(dialog));
  EXPECT_TRUE(vxtest::WaitFor([&] { return !alive; }));
  EXPECT_EQ(messages.Count(), 0u);
}

// An AO3 author whose name the page holds with entities is drawn as text
// and written escaped once; the file's record reads it back as text.
TEST_F(FicDialogTest, AnAO3AuthorIsText) {
  vxtest::MessageRecorder messages;
  mainskelc->AtIndexF(2)->main_header = "<html><h1><<#FIC_TITLE#>> by <<#AUTHOR_NAME#>></h1><<#TEXT_FORM#>>";
  ao3server->ServeBody("/works/6601", AO3Page("x_art &amp; Co&#39;s"));
  vxDown_Dialog2* dialog = OpenByMenu();
  ASSERT_NE(dialog, nullptr);
  dialog->GetUrlBox()->SetValue(ao3con::AO3Base() + "/works/6601");
  Start(dialog);
  ASSERT_TRUE(vxtest::WaitFor([&] { return Idle(dialog); }));
  ASSERT_EQ(dialog->GetProgressPanel()->GetStatus(), vxp_DONE) << dialog->GetProgressPanel()->GetStatusText();
  EXPECT_EQ(vxtest::ShownText(dialog->GetTitleLabel()) + " " + vxtest::ShownText(dialog->GetByLabel()) +
                vxtest::ShownText(dialog->GetAuthorLabel()),
            "Lantern Row by x_art & Co's");
  const std::string file = vxtest::ReadFileBytes(downloads + "/Lantern_Row.html");
  EXPECT_NE(file.find("<h1>Lantern Row by x_art &amp; Co's</h1>"), std::string::npos) << file;
  wxString block;
  ASSERT_TRUE(vxFindInfoBlock(wxString::FromUTF8(file), block)) << file;
  vxBlockRead how = vxBlockRead::vxbr_UNREADABLE;
  std::unique_ptr<vxFicExtract> read = vxReadInfoBlock(block, how);
  ASSERT_TRUE(read) << block;
  EXPECT_EQ(read->author_name, "x_art & Co's");
  EXPECT_EQ(messages.Count(), 0u);
}

// A later chapter whose beginning note's quote never closes downloads
// whole: the file says that note could not be read, and the run's end line
// names it.
TEST_F(FicDialogTest, ANoteThatCannotBeReadIsNamedAtTheEnd) {
  vxtest::MessageRecorder messages;
  ao3server->ServeBody("/works/6601", AO3ChapterPage(1, "<p>Hello.</p>"));
  ao3server->ServeBody("/works/6601/chapters/72", AO3ChapterPage(2, "<p>Hello.</p><blockquote><p>Open.</p>"));
  vxDown_Dialog2* dialog = OpenByMenu();
  ASSERT_NE(dialog, nullptr);
  dialog->GetUrlBox()->SetValue(ao3con::AO3Base() + "/works/6601");
  Start(dialog);
  ASSERT_TRUE(vxtest::WaitFor([&] { return Idle(dialog); }));
  vxProgressPanelSingle* panel = dialog->GetProgressPanel();
  ASSERT_EQ(panel->GetStatus(), vxp_DONE) << panel->GetStatusText();
  EXPECT_EQ(panel->GetStatusText(), "DONE: 1 of 2 notes could not be read");
  EXPECT_EQ(panel->ItemGauge()->GetNote(), "1 note could not be read: chapter 2, beginning notes.");
  const std::string file = vxtest::ReadFileBytes(downloads + "/Lantern_Row.html");
  for (const char* part : {"<p>Text of chapter 1.</p>", "<p>Text of chapter 2.</p>", "<p>Hello.</p>",
                           "<p>A note could not be read: its markup on the page is broken.</p>"})
    EXPECT_NE(file.find(part), std::string::npos) << part << "\n" << file;
  EXPECT_EQ(file.find("Open."), std::string::npos) << file;
  EXPECT_EQ(messages.Count(), 0u);
}

// After every control has been pressed, the dialog takes an FFN address as
// a fresh one does and writes the fic where the controls said.
TEST_F(FicDialogTest, EveryControlPressedBeforeStartThenTheFicDownloads) {
  vxtest::MessageRecorder messages;
  MakeSubdirectories();
  ffnserver->ServeBody("/s/3004/1/", FFNPage(3004, "Night Watch"));
  vxDown_Dialog2* dialog = OpenByMenu();
  ASSERT_NE(dialog, nullptr);
  ControlPresser user;
  const wxString address = ffnsite::FFNBase() + "/s/3004/1/";
  PressEveryControl(user, dialog, messages, address);
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Messages()[0].text, "The URL is not a valid URL!");
  messages.Clear();
  // The last press: Start on the FFN address.
  user.Click(dialog->GetProgressPanel()->StartStopButton());
  EXPECT_TRUE(user.NotPressed(dialog).empty()) << user.NotPressed(dialog).utf8_string();
  ASSERT_TRUE(vxtest::WaitFor([&] { return Idle(dialog); }));
  EXPECT_EQ(dialog->GetProgressPanel()->GetStatus(), vxp_DONE) << dialog->GetProgressPanel()->GetStatusText();
  EXPECT_EQ(messages.Count(), 0u);
  EXPECT_EQ(dialog->GetUrlBox()->GetValue(), address);
  EXPECT_EQ(ffnserver->RequestCount("/s/3004/1/"), 1u);
  EXPECT_EQ(vxtest::ShownText(dialog->GetTitleLabel()), "Night Watch");
  EXPECT_TRUE(vxtest::FileExists(downloads + "/alpha/Night-Watch.html"))
      << ::testing::PrintToString(vxtest::DescribeTree(downloads));
}

// A dialog that has been through every control, a refused address, a
// finished run and a stopped one still takes the FFN address, and takes it
// again on a retry, as a fresh dialog takes it.
TEST_F(FicDialogTest, AUsedDialogTakesAnAddressAsAFreshOneDoes) {
  vxtest::MessageRecorder messages;
  MakeSubdirectories();
  ffnserver->ServeBody("/s/3004/1/", FFNPage(3004, "Night Watch"));
  // A page that comes far later than the Stop below.
  ffnserver->Script("/s/3005/1/", vxtest::LoopbackResponse::Delayed(120000, FFNPage(3005, "Late Watch")));
  vxDown_Dialog2* used = OpenByMenu();
  ASSERT_NE(used, nullptr);
  const wxString address = ffnsite::FFNBase() + "/s/3004/1/";
  const wxString slow = ffnsite::FFNBase() + "/s/3005/1/";
  ControlPresser user;
  PressEveryControl(user, used, messages, address);
  EXPECT_EQ(RunToItsEnd(used), vxp_DONE) << used->GetProgressPanel()->GetStatusText();
  PressEveryControl(user, used, messages, slow);
  const long quick_transfer = vxDown::timings.transfer_ms;
  vxDown::timings.transfer_ms = 120000;
  Start(used);
  ASSERT_TRUE(ffnserver->WaitForRequests(2));
  ASSERT_TRUE(vxtest::WaitFor([&] { return used->GetProgressPanel()->InProgress(); }));
  user.Click(PauseButton(used));
  Start(used);  // Stop
  ASSERT_TRUE(vxtest::WaitFor([&] { return Idle(used); }));
  vxDown::timings.transfer_ms = quick_transfer;
  EXPECT_EQ(used->GetProgressPanel()->GetStatus(), vxp_HALTED);
  PressEveryControl(user, used, messages, address);
  EXPECT_TRUE(user.NotPressed(used).empty()) << user.NotPressed(used).utf8_string();
  ASSERT_EQ(messages.Count(), 3u);  // the refused address of each round
  messages.Clear();
  EXPECT_EQ(RunToItsEnd(used), vxp_DONE) << used->GetProgressPanel()->GetStatusText();
  EXPECT_EQ(RunToItsEnd(used), vxp_DONE) << used->GetProgressPanel()->GetStatusText();
  vxDown_Dialog2* fresh = OpenByMenu();
  ASSERT_NE(fresh, nullptr);
  ASSERT_NE(fresh, used);
  fresh->GetUrlBox()->SetValue(address);
  EXPECT_EQ(RunToItsEnd(fresh), vxp_DONE) << fresh->GetProgressPanel()->GetStatusText();
  EXPECT_EQ(messages.Count(), 0u);
  EXPECT_EQ(ffnserver->RequestCount("/s/3004/1/"), 4u);
}

// A dialog hidden by Escape while its download waits for Resume comes back
// by Tools > Fic Download with that run, asked nothing meanwhile, and Resume
// finishes the download into its file.
TEST_F(FicDialogTest, TheMenuBringsBackAHiddenWaitingRunWhoseResumeFinishesIt) {
  vxtest::MessageRecorder messages;
  wxWeakRef<vxDown_Dialog2> dialog(HideAWaitingRun());
  ASSERT_TRUE(dialog);
  const size_t asked = ao3server->RequestCount(kChapter2);
  vxtest::SendCommand(frame, vxID_FICDOWNLOAD);
  ASSERT_EQ(Dialogs(), std::vector<vxDown_DialogCore*>{dialog.get()});
  EXPECT_TRUE(dialog->IsShown());
  vxProgressPanelSingle* panel = dialog->GetProgressPanel();
  EXPECT_EQ(vxtest::ShownText(panel->StatusWindow()), "AUTO PAUSED");
  EXPECT_EQ(panel->PauseButton()->GetLabel(), "Resume");
  EXPECT_TRUE(panel->PauseButton()->IsEnabled());
  EXPECT_EQ(ao3server->RequestCount(kChapter2), asked);

  ao3server->ServeBody(kChapter2, AO3ChapterPage(2, "<p>Hello.</p>"));
  vxtest::SendCommand(panel->PauseButton(), vxID_PP_PAUSE, wxEVT_BUTTON);
  ASSERT_TRUE(vxtest::WaitFor([&] { return !dialog || Idle(dialog); }));
  ASSERT_TRUE(dialog);  // back for good: it stays after its run
  EXPECT_TRUE(dialog->IsShown());
  EXPECT_EQ(vxtest::ShownText(panel->StatusWindow()), "DONE") << panel->ItemGauge()->GetLine();
  const std::string file = vxtest::ReadFileBytes(downloads + "/Lantern_Row.html");
  for (const char* part : {"<p>Text of chapter 1.</p>", "<p>Text of chapter 2.</p>"})
    EXPECT_NE(file.find(part), std::string::npos) << part << "\n" << file;
  EXPECT_EQ(messages.Count(), 0u);
}

// Quit stops a waiting run whose dialog is hidden, waits for it and ends,
// the dialog with it.
TEST_F(FicDialogTest, QuitStopsAHiddenWaitingRun) {
  vxtest::MessageRecorder messages;
  wxWeakRef<vxDown_Dialog2> dialog(HideAWaitingRun());
  ASSERT_TRUE(dialog);
  const size_t asked = ao3server->RequestCount(kChapter2);
  wxWeakRef<wxWindow> main(frame);
  vxtest::SendCommand(frame, wxID_EXIT);
  ASSERT_TRUE(vxtest::WaitFor([&] { return !main; }));
  EXPECT_FALSE(dialog);
  EXPECT_EQ(ao3server->RequestCount(kChapter2), asked);
  EXPECT_EQ(messages.Count(), 0u);
}

// Tools > Fic Download opens a new dialog unless one is hidden with a live
// run: not for a dialog in view, running or not, nor for one closed whose
// run has ended since. A result's dialog hidden with its run comes back too.
TEST_F(FicDialogTest, TheMenuOpensANewDialogWhenNoHiddenOneHoldsALiveRun) {
  vxtest::MessageRecorder messages;
  ffnserver->Script("/s/1700/1/", vxtest::LoopbackResponse::Held(FFNPage(1700, "Held Night")));
  ffnserver->Script("/s/1701/1/", vxtest::LoopbackResponse::Held(FFNPage(1701, "Late Watch")));
  vxDown_Dialog2* first = OpenByMenu();
  ASSERT_NE(first, nullptr);
  wxWeakRef<wxWindow> firstAlive(first);
  first->GetUrlBox()->SetValue(ffnsite::FFNBase() + "/s/1700/1/");
  Start(first);
  ASSERT_TRUE(ffnserver->WaitForRequests(1));
  first->Close();
  ASSERT_FALSE(first->IsShown());
  EXPECT_EQ(OpenByMenu(), first);  // back with its run
  EXPECT_TRUE(first->IsShown());
  EXPECT_TRUE(first->RunActive());
  vxDown_Dialog2* second = OpenByMenu();  // the first is in view
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);

  // A result's dialog, hidden with its run, is reached the same way.
  auto extract = std::make_unique<vxFicExtract_FFN>();
  extract->fic_id = 1701;
  extract->part_count = 1;
  extract->fic_title = "Late Watch";
  auto* result = new vxDown_Dialog(frame, wxID_ANY, "", std::move(extract));
  windows.emplace_back(result);
  result->Show();
  Start(result);
  ASSERT_TRUE(ffnserver->WaitForRequests(2));
  result->Close();
  ASSERT_FALSE(result->IsShown());
  vxtest::SendCommand(frame, vxID_FICDOWNLOAD);
  EXPECT_TRUE(result->IsShown());
  EXPECT_EQ(Dialogs().size(), 3u);

  // Closed again, the first goes with its run's end; the menu then opens a
  // new dialog.
  first->Close();
  ffnserver->Release();
  ASSERT_TRUE(vxtest::WaitFor([&] { return !firstAlive && Idle(result); }));
  EXPECT_EQ(result->GetProgressPanel()->GetStatus(), vxp_DONE);
  vxDown_Dialog2* third = OpenByMenu();
  ASSERT_NE(third, nullptr);
  EXPECT_NE(third, second);
  EXPECT_EQ(Dialogs().size(), 3u);
  for (const char* file : {"/Held_Night.html", "/Late_Watch.html"})
    EXPECT_TRUE(vxtest::FileExists(downloads + file)) << file;
  EXPECT_EQ(messages.Count(), 0u);
}
