#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include <string>
#include <vector>

#include "app/ui/vorlixframe.h"
#include "core/globalsettings.h"
#include "core/msgbox.h"
#include "core/ui/messagebox.h"
#include "core/utils.h"
#include "net/threadevent.h"
#include "net/ui/progresspanels.h"
#include "sites/ffn/ffnhost.h"
#include "support/guiwait.h"
#include "support/layoutcheck.h"
#include "support/msgrecorder.h"
#include "support/tempdir.h"

namespace gs = globalsettings;

namespace {

// Keeps the step lines instead of the GUI log, which would show them in a
// dialog when the program ends.
class LineLog : public wxLog {
 public:
  std::vector<std::string> lines;

 protected:
  void DoLogRecord(wxLogLevel, const wxString& message, const wxLogRecordInfo&) override {
    lines.push_back(message.utf8_string());
  }
};

// What a message box showed: its title, its text as drawn (wrapped into
// lines), its width and the width its title needs in a title bar.
struct ShownBox {
  wxString title;
  wxString text;
  int width = 0;
  int title_width = 0;
};

// Answers every message with OK after showing the box the program shows
// for it and noting what that box showed.
class BoxRecorder {
 public:
  BoxRecorder() {
    previous_ = vxmsg::SetHandler([this](const wxString& text, const wxString& caption, long style) {
      auto* box = new vxMessageBox(nullptr, text, caption, style);
      box->Show();
      vxtest::WaitFor([box] { return box->IsShownOnScreen(); });
      boxes.push_back({box->GetTitle(), box->GetShownText(), box->GetSize().GetWidth(),
                       vxtest::TitleBarNeeds(box, caption)});
      box->Destroy();
      return wxOK;
    });
  }
  ~BoxRecorder() { vxmsg::SetHandler(previous_); }
  BoxRecorder(const BoxRecorder&) = delete;
  BoxRecorder& operator=(const BoxRecorder&) = delete;

  std::vector<ShownBox> boxes;

 private:
  vxmsg::Handler previous_;
};

// A wrapped text read as one line again.
wxString Unwrapped(wxString text) {
  text.Replace("\n", " ");
  return text;
}

// A frame in a fresh working directory, with settings loaded from nothing
// (defaults) and the counter's "today" fixed at 9 March 2026.
class FrameTest : public vxtest::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    log_ = new LineLog;
    previous_log_ = wxLog::SetActiveTarget(log_);
    gs::SetCounterToday(wxDateTime(9, wxDateTime::Mar, 2026));
    gs::catobtained = false;
    gs::LoadAllSettings();
  }
  void TearDown() override {
    if (frame) {
      frame->Destroy();
      vxtest::WaitFor([&] { return !frame; });
    }
    gs::SetCounterToday(wxInvalidDateTime);
    gs::globaldirs.reset();
    delete wxLog::SetActiveTarget(previous_log_);
    TempDirTest::TearDown();
  }

  VorlixFrame* MakeFrame() {
    frame = new VorlixFrame(nullptr, -1);
    frame->Show();
    vxtest::WaitFor([&] { return frame->IsShown(); });
    return frame.get();
  }

  // What the frame's state asks for the command; it shows enabled only
  // when the frame also handles it (see EveryEnabledCommandHasAHandler).
  bool Enabled(int id) { return frame->MenuWanted(id); }

  wxPanel* NewTab() { return new wxPanel(frame->GetNotebook(), wxID_ANY); }

  void SetReady(wxWindow* tab) {
    const_cast<vxPageTracker&>(frame->Tracker()).SetHtmlReady(tab->GetId(), true);
    frame->MenuEnabler();
  }

  wxWeakRef<VorlixFrame> frame;
  LineLog* log_ = nullptr;
  wxLog* previous_log_ = nullptr;
};

TEST_F(FrameTest, WindowMenusAndStatusBar) {
  gs::totaldown = 1536;
  MakeFrame();
  gs::totaldown = 0;
  EXPECT_EQ(frame->GetTitle(), "Vorlix");
  EXPECT_EQ(frame->GetName(), "id");
  // 1000 x 750 fits the 1280 x 1024 test display, so it is centred.
  EXPECT_FALSE(frame->IsMaximized());
  EXPECT_EQ(frame->GetSize(), wxSize(1000, 750));
  ASSERT_NE(frame->GetNotebook(), nullptr);
  EXPECT_EQ(frame->GetNotebook()->GetId(), vxID_NOTEBOOK);
  EXPECT_EQ(frame->GetNotebook()->GetName(), "notebook");
  EXPECT_TRUE(frame->GetNotebook()->HasFlag(wxNB_LEFT));

  wxStatusBar* status = frame->GetStatusBar();
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->GetName(), "ID_STATUSBAR1");
  EXPECT_EQ(status->GetFieldsCount(), 4);
  EXPECT_EQ(status->GetStatusText(3), ByteToSize(1536, true));
  EXPECT_EQ(status->GetStatusText(3), "   1.5 KiB  ");

  wxMenuBar* bar = frame->GetMenuBar();
  ASSERT_EQ(bar->GetMenuCount(), 3u);
  EXPECT_EQ(bar->GetMenuLabel(0), "&File");
  EXPECT_EQ(bar->GetMenuLabel(1), "&Tools and Settings");
  EXPECT_EQ(bar->GetMenuLabel(2), "Help");

  const wxString ffn = ffnsite::FFN_SITENAME;
  const struct {
    size_t menu;
    int id;
    wxString label;
    wxString help;
    bool enabled;
  } items[] = {
      {0, vxID_NEWGOOGLE, "New Google Search...", "Create a Google Search", true},
      // On without the catalogue too: it then says what to do.
      {0, vxID_NEWFFN, "New FFN Search...", "Create a " + ffn + " Search", true},
      {0, vxID_NEWFIM, "New FIM Search...", "Create a Fimfiction Search", true},
      {0, vxID_NEWAO3, "New AO3 Search...", "Create a Archive Of Our Own Search", true},
      {0, vxID_CLOSETAB, "Close current tab", "Closes the current toplevel tab.", false},
      {0, vxID_SAVESEARCH, "Save Search", "Save the search to a file", false},
      {0, vxID_SAVESEARCHAS, "Save Search As...", "Save the search to a file", false},
      {0, vxID_OPEN, "Open...", "Open a search", true},
      {0, vxID_OPENRESULTS, "Open Saved Results...", "Open an updateable " + ffn + " result", true},
      {0, vxID_WRITEALL, "Write results...", "Write all results to HTML files", false},
      {0, vxID_WRITECURRENT, "Write current results...",
       "Writes the current result category to an HTML file", false},
      {0, vxID_SAVERESULTS, "Save updatable results...",
       "Produces a result filer that includes the search for updating", false},
      {0, wxID_EXIT, "Quit\tAlt-F4", "Quit the application", true},
      {1, vxID_GLOBALFILTERS, "Global Filters...", "Load the global filter editor", true},
      {1, vxID_GLOBALSKELETONS, "Global Skeletons...", "Load the global skeleton editor", true},
      {1, vxID_DEFAULTSETTINGS, "Default Settings...", "Edit the default settings.", true},
      {1, vxID_FFNCATEGORIES, ffn + " Categories...", "Update " + ffn + " category data.", true},
      {1, vxID_AO3CATEGORIES, "AO3 Categories...", "Update Archive Of Our Own category data.", true},
      {1, vxID_FICDOWNLOAD, "Fic Download...", "Download a fanfic.", true},
      {1, vxID_UPDATEFICS, "Update Fics...", "Update downloaded fanfics.", true},
      {1, vxID_FIMGROUPS, "Search FIM Groups...", "Search the Fimfiction Groups", true},
      {1, vxID_DIRUPDATE, "Update Directory...", "Update or sync a directory from another.", true},
      {2, static_cast<int>(VorlixFrame::idMenuAbout), "About\tF1",
       "Show info about this application", true},
  };
  // Separators stand after "Open Saved Results...", after "Save updatable
  // results..." and after "Default Settings...".
  size_t position[3] = {0, 0, 0};
  size_t separators = 0;
  for (const auto& item : items) {
    SCOPED_TRACE(item.label.utf8_string());
    wxMenu* menu = bar->GetMenu(item.menu);
    while (menu->FindItemByPosition(position[item.menu])->IsSeparator()) {
      ++position[item.menu];
      ++separators;
    }
    wxMenuItem* entry = menu->FindItemByPosition(position[item.menu]++);
    EXPECT_EQ(entry->GetId(), item.id);
    EXPECT_EQ(entry->GetItemLabel(), item.label);
    EXPECT_EQ(entry->GetHelp(), item.help);
    EXPECT_EQ(frame->MenuWanted(item.id), item.enabled);
    EXPECT_EQ(entry->IsEnabled(), item.enabled && frame->HasMenuHandler(item.id));
  }
  EXPECT_EQ(separators, 3u);
  for (size_t m = 0; m < 3; ++m) EXPECT_EQ(position[m], bar->GetMenu(m)->GetMenuItemCount());
}

// Commands whose windows are not built yet are greyed: every enabled
// command has a handler, in every state the menus go through.
TEST_F(FrameTest, EveryEnabledCommandHasAHandler) {
  gs::catobtained = true;
  MakeFrame();
  auto check = [&](const char* state) {
    SCOPED_TRACE(state);
    wxMenuBar* bar = frame->GetMenuBar();
    size_t enabled = 0;
    for (size_t m = 0; m < bar->GetMenuCount(); ++m) {
      for (wxMenuItem* item : bar->GetMenu(m)->GetMenuItems()) {
        if (item->IsSeparator() || !item->IsEnabled()) continue;
        ++enabled;
        EXPECT_TRUE(frame->HasMenuHandler(item->GetId())) << item->GetItemLabelText();
      }
    }
    EXPECT_GT(enabled, 0u);
  };
  check("no tab");
  wxPanel* ffn = NewTab();
  ASSERT_TRUE(frame->PageLoad(ffn, vxt_FFN, "FFN Search 0"));
  SetReady(ffn);
  check("a ready FFN tab");
  EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(vxID_CLOSETAB));
  EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(wxID_EXIT));
  EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(vxID_AO3CATEGORIES));
  // Wanted by the state, but nothing handles it yet: greyed.
  EXPECT_TRUE(frame->MenuWanted(vxID_SAVESEARCHAS));
  EXPECT_EQ(frame->GetMenuBar()->IsEnabled(vxID_SAVESEARCHAS), frame->HasMenuHandler(vxID_SAVESEARCHAS));
}

TEST_F(FrameTest, CentredOnlyWhenItFitsTheDisplay) {
  EXPECT_TRUE(VorlixFrame::FitsOnDisplay(wxSize(1000, 750), wxRect(0, 0, 1280, 800)));
  EXPECT_FALSE(VorlixFrame::FitsOnDisplay(wxSize(1000, 750), wxRect(0, 0, 1024, 740)));
  EXPECT_FALSE(VorlixFrame::FitsOnDisplay(wxSize(1000, 750), wxRect(0, 0, 1000, 800)));
}

TEST_F(FrameTest, MenusFollowTheCurrentTab) {
  MakeFrame();
  wxPanel* ffn = NewTab();
  ASSERT_TRUE(frame->PageLoad(ffn, vxt_FFN, "FFN Search 0"));
  EXPECT_TRUE(Enabled(vxID_CLOSETAB));
  EXPECT_TRUE(Enabled(vxID_SAVESEARCHAS));
  EXPECT_FALSE(Enabled(vxID_WRITEALL));
  EXPECT_FALSE(Enabled(vxID_SAVERESULTS));

  // An FFN tab whose results are ready offers every output command.
  SetReady(ffn);
  EXPECT_TRUE(Enabled(vxID_WRITEALL));
  EXPECT_TRUE(Enabled(vxID_WRITECURRENT));
  EXPECT_TRUE(Enabled(vxID_SAVERESULTS));

  // A ready Google tab has no updatable results; switching back offers them.
  wxPanel* google = NewTab();
  ASSERT_TRUE(frame->PageLoad(google, vxt_GOOGLE, "Google Search 1"));
  SetReady(google);
  EXPECT_TRUE(Enabled(vxID_WRITEALL));
  EXPECT_FALSE(Enabled(vxID_SAVERESULTS));
  frame->GetNotebook()->SetSelection(0);
  vxtest::PumpEvents();
  EXPECT_TRUE(Enabled(vxID_SAVERESULTS));

  // The updater cannot be saved as a search.
  ASSERT_TRUE(frame->PageLoad(NewTab(), vxt_FFNUPDATE, "Updater"));
  EXPECT_FALSE(Enabled(vxID_SAVESEARCH));
  EXPECT_FALSE(Enabled(vxID_SAVESEARCHAS));
  EXPECT_TRUE(Enabled(vxID_CLOSETAB));

  // Editor tabs write no HTML; only one global filter editor at a time.
  ASSERT_TRUE(frame->PageLoad(NewTab(), vxt_GLOBFILTER, "Global Filters Editor"));
  wxPanel* second = NewTab();
  EXPECT_FALSE(frame->PageLoad(second, vxt_GLOBFILTER, "Global Filters Editor"));
  second->Destroy();
  wxPanel* untitled = NewTab();
  EXPECT_FALSE(frame->PageLoad(untitled, vxt_FFN, ""));
  untitled->Destroy();
  EXPECT_FALSE(frame->PageLoad(nullptr, vxt_FFN, "x"));
  for (int id : {vxID_WRITEALL, vxID_WRITECURRENT, vxID_SAVESEARCH, vxID_SAVESEARCHAS, vxID_SAVERESULTS})
    EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_TRUE(Enabled(vxID_CLOSETAB));
  EXPECT_EQ(frame->Tracker().GetCount(), 4u);
  EXPECT_EQ(frame->GetNotebook()->GetPageCount(), 4u);
}

TEST_F(FrameTest, CloseCurrentTabRemovesItAndReenablesTheEditorCommand) {
  MakeFrame();
  ASSERT_TRUE(frame->PageLoad(NewTab(), vxt_GOOGLE, "Google Search 0"));
  ASSERT_TRUE(frame->PageLoad(NewTab(), vxt_GLOBFILTER, "Global Filters Editor"));
  frame->GetMenuBar()->Enable(vxID_GLOBALFILTERS, false);  // as opening the editor does

  vxtest::SendCommand(frame, vxID_CLOSETAB);
  vxtest::PumpEvents();
  EXPECT_TRUE(Enabled(vxID_GLOBALFILTERS));
  ASSERT_EQ(frame->Tracker().GetCount(), 1u);
  EXPECT_EQ(frame->Tracker().GetType(0), vxt_GOOGLE);
  EXPECT_EQ(frame->GetNotebook()->GetPageCount(), 1u);
  EXPECT_TRUE(Enabled(vxID_SAVESEARCHAS));

  vxtest::SendCommand(frame, vxID_CLOSETAB);
  vxtest::PumpEvents();
  EXPECT_EQ(frame->Tracker().GetCount(), 0u);
  EXPECT_EQ(frame->GetNotebook()->GetPageCount(), 0u);
  for (int id : {vxID_CLOSETAB, vxID_WRITEALL, vxID_WRITECURRENT, vxID_SAVESEARCH, vxID_SAVESEARCHAS,
                 vxID_SAVERESULTS})
    EXPECT_FALSE(Enabled(id)) << id;
}

TEST_F(FrameTest, FileDialogsForSearchesAndResults) {
  MakeFrame();
  for (int i = 0; i < 8; ++i) (*gs::globaldirs)[i] = wxString::Format("/dir%d", i);
  const long save_style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
  const wxString vss = "Vorlix Saved Search Files (*.vss)|*.vss";
  const wxString vsr = "Vorlix Saved Result Files (*.vsr)|*.vsr";
  const struct {
    const char* what;
    VorlixFrame::FileQuestion question;
    wxString message, directory, filename, wildcard;
    long style;
  } cases[] = {
      {"vss save", frame->FileQuestionVSS(true, "My Search"), "Specify the Save filename",
       "/dir3", "My Search.vss", vss, save_style},
      {"vss open", frame->FileQuestionVSS(false, ""), "Specify the File to open", "/dir5", "",
       vss, wxFD_OPEN},
      {"vsr save", frame->FileQuestionVSR(true, "Old"), "Specify the Save filename", "/dir3",
       "Old.vsr", vsr, save_style},
      {"vsr open", frame->FileQuestionVSR(false, ""), "Specify the File to open", "/dir3", "",
       vsr, wxFD_OPEN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.question.parent, static_cast<wxWindow*>(frame.get()));
    EXPECT_EQ(c.question.message, c.message);
    EXPECT_EQ(c.question.directory, c.directory);
    EXPECT_EQ(c.question.filename, c.filename);
    EXPECT_EQ(c.question.wildcard, c.wildcard);
    EXPECT_EQ(c.question.style, c.style);
  }
  // Saving a Google search starts in the Google save directory.
  ASSERT_TRUE(frame->PageLoad(NewTab(), vxt_GOOGLE, "Google Search 0"));
  EXPECT_EQ(frame->FileQuestionVSS(true, "G").directory, "/dir1");
}

TEST_F(FrameTest, AboutShowsTheBuild) {
  MakeFrame();
  vxtest::MessageRecorder messages;
  vxtest::SendCommand(frame, static_cast<int>(VorlixFrame::idMenuAbout));
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Messages()[0].caption, "Welcome to...");
  EXPECT_EQ(messages.Messages()[0].text,
            (wxString(wxVERSION_STRING) + "-Linux-Unicode build").utf8_string());
  EXPECT_TRUE(messages.Messages()[0].style & wxOK);
}

std::string ExpectedSettingsFile(uint64_t total, unsigned day) {
  std::string documents = wxGetHomeDir().utf8_string() + "/Documents";
  std::string text = "350;true\n2000;1;2200;197100;210000\n" + std::to_string(total) + ";" +
                     std::to_string(day) + "\n";
  for (int i = 0; i < 8; ++i) text += documents + "\n";
  return text;
}

TEST_F(FrameTest, QuitSavesTheSettingsAndClosesTheFrame) {
  MakeFrame();
  gs::topwindow = frame.get();  // as the application sets it
  gs::topwindowid = frame->GetId();
  ASSERT_TRUE(frame->PageLoad(NewTab(), vxt_GOOGLE, "Google Search 0"));
  {
    wxMutexLocker lock(gs::down_mutex);
    gs::totaldown = 5000000000ull;
  }
  EXPECT_FALSE(vxtest::FileExists("globalvals.dat"));
  wxQueueEvent(frame, new wxCommandEvent(wxEVT_MENU, wxID_EXIT));
  ASSERT_TRUE(vxtest::WaitFor([&] { return !frame; }));
  EXPECT_EQ(vxtest::ReadFileBytes("globalvals.dat"), ExpectedSettingsFile(5000000000ull, 9));
  EXPECT_EQ(gs::globaldirs, nullptr);
  EXPECT_TRUE(wxTopLevelWindows.IsEmpty());
  // No worker can post to the frame that went.
  EXPECT_EQ(gs::topwindow, nullptr);
  EXPECT_EQ(gs::topwindowid, wxID_ANY);
  const std::vector<std::string> steps = {"VorlixFrame::OnQuit 01",
                                          "VorlixFrame::OnQuit 02 : true"};
  EXPECT_EQ(log_->lines, steps);
}

// Notes the quit notice while Quit lets events through before it saves.
class NoticeWatch : public wxEventFilter {
 public:
  NoticeWatch() { wxEvtHandler::AddFilter(this); }
  ~NoticeWatch() override { wxEvtHandler::RemoveFilter(this); }
  int FilterEvent(wxEvent&) override {
    if (seen) return Event_Skip;
    for (wxWindow* window : wxTopLevelWindows) {
      if (window->GetName() != "TextStatusDialog" || !window->IsShown()) continue;
      seen = true;
      title = window->GetLabel();
      parent = window->GetParent();
      size = window->GetSize();
      modal = static_cast<wxDialog*>(window)->IsModal();
      saved_yet = vxtest::FileExists("globalvals.dat");
      for (wxWindow* child : window->GetChildren())
        if (auto* label = dynamic_cast<wxStaticText*>(child)) text = label->GetLabel();
    }
    return Event_Skip;
  }
  bool seen = false, modal = true, saved_yet = true;
  wxString title, text;
  wxWindow* parent = nullptr;
  wxSize size;
};

TEST_F(FrameTest, QuitShowsANoticeBeforeSaving) {
  const wxWindow* made = MakeFrame();
  NoticeWatch watch;
  vxtest::SendCommand(frame, wxID_EXIT);
  ASSERT_TRUE(vxtest::WaitFor([&] { return !frame; }));
  ASSERT_TRUE(watch.seen);
  EXPECT_EQ(watch.title, "The Application is closing");
  EXPECT_EQ(watch.text, "Please wait while information is saved. This could take a few minutes.");
  EXPECT_EQ(watch.size, wxSize(400, 80));
  EXPECT_FALSE(watch.modal);
  EXPECT_FALSE(watch.saved_yet);
  EXPECT_EQ(watch.parent, made);
  EXPECT_TRUE(vxtest::FileExists("globalvals.dat"));
  for (wxWindow* window : wxTopLevelWindows) EXPECT_NE(window->GetName(), "TextStatusDialog");
}

TEST_F(FrameTest, QuitGoesOnWhenTheSettingsCannotBeWritten) {
  MakeFrame();
  ASSERT_TRUE(wxFileName::Mkdir("globalvals.dat"));  // nothing can replace a folder
  vxtest::MessageRecorder messages;
  vxtest::SendCommand(frame, wxID_EXIT);
  ASSERT_TRUE(vxtest::WaitFor([&] { return !frame; }));
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Messages()[0].caption, "File Error!");
  EXPECT_EQ(gs::globaldirs, nullptr);
}

TEST_F(FrameTest, ClosingTheWindowAlsoQuitsProperly) {
  MakeFrame();
  frame->Close();
  ASSERT_TRUE(vxtest::WaitFor([&] { return !frame; }));
  EXPECT_EQ(vxtest::ReadFileBytes("globalvals.dat"), ExpectedSettingsFile(0, 9));
  const std::vector<std::string> steps = {"VorlixFrame::OnQuit 01",
                                          "VorlixFrame::OnQuit 02 : true"};
  EXPECT_EQ(log_->lines, steps);
}

// A close that cannot be refused (the desktop session ends) with no run
// going saves everything and frees the stores before it returns: nothing
// comes back to finish later.
TEST_F(FrameTest, ACloseThatCannotBeRefusedSavesBeforeItReturns) {
  MakeFrame();
  frame->Close(true);
  EXPECT_EQ(vxtest::ReadFileBytes("globalvals.dat"), ExpectedSettingsFile(0, 9));
  EXPECT_EQ(gs::globaldirs, nullptr);
  const std::vector<std::string> steps = {"VorlixFrame::OnQuit 01",
                                          "VorlixFrame::OnQuit 02 : true"};
  EXPECT_EQ(log_->lines, steps);
  ASSERT_TRUE(vxtest::WaitFor([&] { return !frame; }));
}

}  // namespace

namespace {

void Post(wxEvtHandler* target, wxEventType type, int value, const wxString& text = wxEmptyString) {
  auto* event = new wxCommandEvent(type, 0);
  event->SetInt(value);
  event->SetString(text);
  wxQueueEvent(target, event);
}

TEST_F(FrameTest, RunReportsSetTheOutputCommands) {
  MakeFrame();
  wxPanel* ffn = NewTab();
  ASSERT_TRUE(frame->PageLoad(ffn, vxt_FFN, "FFN Search 0"));
  wxPanel* google = NewTab();
  ASSERT_TRUE(frame->PageLoad(google, vxt_GOOGLE, "Google Search 1"));

  // A run of a tab in the background ends: only its ready flag changes.
  Post(frame, vx_MSG_SRCHDONE_EVENT, ffn->GetId());
  ASSERT_TRUE(vxtest::WaitFor([&] { return frame->Tracker().IsHtmlReady(0); }));
  EXPECT_FALSE(Enabled(vxID_WRITEALL));
  frame->GetNotebook()->SetSelection(0);
  vxtest::PumpEvents();
  EXPECT_TRUE(Enabled(vxID_WRITEALL));
  EXPECT_TRUE(Enabled(vxID_SAVERESULTS));

  // A new run of the current tab takes its results away until it ends.
  Post(frame, vx_MSG_SRCHNDONE_EVENT, ffn->GetId());
  ASSERT_TRUE(vxtest::WaitFor([&] { return !frame->Tracker().IsHtmlReady(0); }));
  EXPECT_FALSE(Enabled(vxID_WRITEALL));
  EXPECT_FALSE(Enabled(vxID_SAVERESULTS));
  Post(frame, vx_UPDATE_ALLDONE_EVENT, ffn->GetId());
  ASSERT_TRUE(vxtest::WaitFor([&] { return frame->Tracker().IsHtmlReady(0); }));
  EXPECT_TRUE(Enabled(vxID_WRITECURRENT));

  // A failed run leaves the tab as it is: what it offered stays offered,
  // and what it did not stays off.
  Post(frame, vx_PP_SRCHFAIL_EVENT, google->GetId());
  Post(frame, vx_PP_SRCHFAIL_EVENT, ffn->GetId());
  vxtest::PumpEvents();
  EXPECT_EQ(frame->Tracker().GetCount(), 2u);
  EXPECT_FALSE(frame->Tracker().IsHtmlReady(1));
  EXPECT_TRUE(frame->Tracker().IsHtmlReady(0));
  EXPECT_TRUE(Enabled(vxID_WRITECURRENT));
  EXPECT_TRUE(Enabled(vxID_SAVERESULTS));
}

// A search or saved result that cannot be opened or read: the fixed caption
// as the box's title, the reader's error (with the path) as its message, an
// OK button only, and no tab.
TEST_F(FrameTest, FilesThatCannotBeOpenedShowTheirErrorUnderTheFixedCaption) {
  MakeFrame();
  const std::string damaged = TempPath() + "/damaged.vss";
  ASSERT_TRUE(vxtest::WriteFileBytes(damaged, "not a record\n"));
  const std::string missing = TempPath() + "/missing.vss";
  const struct {
    int command;
    std::string path;
    const char* caption;
    const char* error;
  } cases[] = {
      {vxID_OPEN, damaged, "File Open failed!", "Line does not start with ###!"},
      {vxID_OPEN, missing, "File Open failed!", "Could not open file!"},
      {vxID_OPENRESULTS, damaged, "Reading from file failed!", "damaged.vss"},
      {vxID_OPENRESULTS, missing, "File Error!", "Could not open file!"},
  };
  vxtest::MessageRecorder messages;
  for (const auto& c : cases) {
    messages.Clear();
    VorlixFrame::PathAsker previous = VorlixFrame::SetPathAsker([&c](const VorlixFrame::FileQuestion&, wxString& path) {
      path = wxString::FromUTF8(c.path);
      return true;
    });
    vxtest::SendCommand(frame, c.command);
    VorlixFrame::SetPathAsker(previous);
    ASSERT_EQ(messages.Count(), 1u) << c.path;
    const vxtest::RecordedMessage& shown = messages.Messages()[0];
    EXPECT_EQ(shown.caption, c.caption) << c.path;
    EXPECT_NE(shown.text.find(c.error), std::string::npos) << shown.text;
    EXPECT_EQ(shown.style, long(wxOK | wxICON_ERROR)) << c.caption;
    EXPECT_EQ(frame->GetNotebook()->GetPageCount(), 0u);
  }
}

// What a file error box shows: the reason, then the file's name, only
// printable text (a binary file's NULs and control bytes replaced, so the
// text goes on past them), "The file is empty!" for an empty file, saved
// results picked with Open... named as such, in a box wide enough for its
// title and no wider than the screen.
TEST_F(FrameTest, FileErrorBoxesNameTheFileInPrintableText) {
  MakeFrame();
  std::string binary("\x89VSR\0\0\x01\x02\x1b[2J\t\x7f", 13);
  for (int i = 0; i < 40; ++i) binary += std::string("\0\xff\x03garbage", 11);
  binary += "\n###\0\n";
  const struct {
    int command;
    const char* file;
    std::string bytes;
    const char* title;
    const char* says;
    bool quotes;  // the message quotes the file's first line
  } cases[] = {
      {vxID_OPENRESULTS, "binary.vsr", binary, "Reading from file failed!", "Line does not start with ###!", true},
      {vxID_OPEN, "binary.vss", binary, "File Open failed!", "Line does not start with ###!", false},
      {vxID_OPEN, "empty.vss", "", "File Open failed!", "The file is empty!", false},
      {vxID_OPENRESULTS, "empty.vsr", "", "File Error!", "The file is empty!", false},
      // Saved results picked with Open...: the box says which command opens them.
      {vxID_OPEN, "results.vsr", "###vxFFN_UpdateBundle;0;true\n01-02-2026\n", "File Open failed!",
       "This is a file of saved results, not a search: open it with File > Open Saved Results...",
       false},
      {vxID_OPEN, "other.vss", "###OtherKind;0;true\n", "File Open failed!",
       "The specified file has an unrecognized type! :OtherKind", false},
  };
  const int screen = wxSystemSettings::GetMetric(wxSYS_SCREEN_X);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = TempPath() + "/" + c.file;
    ASSERT_TRUE(vxtest::WriteFileBytes(path, c.bytes));
    VorlixFrame::PathAsker previous = VorlixFrame::SetPathAsker([&path](const VorlixFrame::FileQuestion&, wxString& chosen) {
      chosen = wxString::FromUTF8(path);
      return true;
    });
    BoxRecorder boxes;
    vxtest::SendCommand(frame, c.command);
    VorlixFrame::SetPathAsker(previous);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    const ShownBox& box = boxes.boxes[0];
    EXPECT_EQ(box.title, c.title);
    EXPECT_TRUE(Unwrapped(box.text).StartsWith(c.says)) << box.text;
    wxString joined = box.text;
    joined.Replace("\n", "");
    EXPECT_TRUE(joined.EndsWith(wxString::FromUTF8(path))) << box.text;
    // The reason, then the file; where the reader stopped is for the step log.
    EXPECT_NE(box.text.Find("\nFile:"), wxNOT_FOUND) << box.text;
    EXPECT_EQ(box.text.Find("LINE:"), wxNOT_FOUND) << box.text;
    EXPECT_EQ(box.text.Find(" IN "), wxNOT_FOUND) << box.text;
    for (wxUniChar ch : box.text) EXPECT_TRUE(ch == '\n' || ch == '\t' || ch >= 0x20) << box.text;
    EXPECT_EQ(box.text.Find(wxUniChar(0xFFFD)) != wxNOT_FOUND, c.quotes) << box.text;
    EXPECT_GE(box.width, box.title_width);
    EXPECT_LE(box.width, screen);
    EXPECT_EQ(frame->GetNotebook()->GetPageCount(), 0u);
  }
}

TEST_F(FrameTest, DownloadTotalReports) {
  MakeFrame();
  Post(frame, vx_DOWNL_DATATOTAL_EVENT, 0, ByteToSize(5000000000ull, true));
  ASSERT_TRUE(vxtest::WaitFor(
      [&] { return frame->GetStatusBar()->GetStatusText(3) == "   4.7 GiB  "; }));
}

// Without the catalogue "New FFN Search..." is not greyed (a greyed item
// cannot tell why): chosen, it answers with a box that says what to do,
// and opens no tab.
TEST_F(FrameTest, NewFFNSearchWithoutTheCatalogueSaysWhatToDo) {
  MakeFrame();
  const wxString ffn = ffnsite::FFN_SITENAME;
  EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(vxID_NEWFFN));
  BoxRecorder boxes;
  vxtest::SendCommand(frame, vxID_NEWFFN);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  const ShownBox& box = boxes.boxes[0];
  EXPECT_EQ(box.title, "No Category Data!");
  EXPECT_EQ(Unwrapped(box.text), "The " + ffn + " category data must be downloaded first (Tools and Settings > " +
                                     ffn + " Categories...).");
  EXPECT_GE(box.width, box.title_width);
  EXPECT_EQ(frame->GetNotebook()->GetPageCount(), 0u);
}

}  // namespace
