/*
 * Tests the search tab in two settings: hosted by Host, a bare frame with a notebook that records
 * start, done and fail notices, and in one test placed in the real VorlixFrame. The tab is driven
 * through its controls and events against a loopback server that serves listing pages. SetUp
 * points the test site's search at that server and installs a fresh fic mark store. MakeSearch
 * builds a search with one category, "Love", and a local skeleton, so written result files have a
 * known shape. Open then hosts that search in a new tab, and most tests start a run with
 * ClickStart and wait for the "done tab" notice.
 */
#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/statusbr.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/vorlixframe.h"
#include "core/ficmark.h"
#include "core/skeleton.h"
#include "editors/ui/categoryeditors.h"
#include "fics/ui/downdialog.h"
#include "editors/ui/exprpanels.h"
#include "filters/categories.h"
#include "filters/exprfilter.h"
#include "filters/filtermap.h"
#include "net/threadevent.h"
#include "net/ui/progresspanels.h"
#include "search/resultcollection.h"
#include "search/ui/resultdisplay.h"
#include "support/filetree.h"
#include "support/guiwait.h"
#include "support/loopback_server.h"
#include "support/msgrecorder.h"
#include "support/quicktimings.h"
#include "support/tempdir.h"
#include "testsitetab.h"

namespace vxtest {
namespace {

// A listing page of the test site.
std::string Listing(unsigned pages, const std::vector<std::pair<int, std::string>>& stories) {
  // The head's script carries the list's opening tag as text, ahead of the real list in the body.
  std::string page = "<html><head><script>var x='<ol id=\"stories\">';</script></head><body>";
  // The pager's data-pages attribute holds the page count; every call here passes 1.
  page += "<div id=\"pager\" data-pages=\"" + std::to_string(pages) + "\"></div><ol id=\"stories\">";
  // Each story becomes one list item; for example {1, "love"} gives an item with data-id 1, a link
  // to /s/1, the title T1 and the description "love".
  for (const auto& [id, desc] : stories)
    page += "<li class=\"story\" data-id=\"" + std::to_string(id) + "\"><a href=\"/s/" +
            std::to_string(id) + "\">T" + std::to_string(id) + "</a><p class=\"d\">" + desc +
            "</p></li>";
  return page + "</ol></body></html>";
}

// Stands in for the main frame: the tab sits on its notebook and reports
// to it.
class Host : public wxFrame {
 public:
  Host() : wxFrame(nullptr, wxID_ANY, "host", wxDefaultPosition, wxSize(1000, 750)) {
    book = new wxNotebook(this, wxID_ANY);
    // Every notice is the event's kind followed by whether the tab sent it, for example "done
    // tab".
    Bind(vx_MSG_SRCHNDONE_EVENT, [this](wxCommandEvent& e) { notices.push_back("started " + Who(e)); });
    Bind(vx_MSG_SRCHDONE_EVENT, [this](wxCommandEvent& e) { notices.push_back("done " + Who(e)); });
    Bind(vx_PP_SRCHFAIL_EVENT, [this](wxCommandEvent& e) { notices.push_back("failed " + Who(e)); });
  }
  // The sender counts as the tab only when both the event's int and its id equal the tab's window
  // id; before tab is set, every event counts as "other".
  std::string Who(const wxCommandEvent& e) const {
    return tab && e.GetInt() == tab->GetId() && e.GetId() == tab->GetId() ? "tab" : "other";
  }
  wxNotebook* book;
  TestTab* tab = nullptr;
  std::vector<std::string> notices;
};

class SearchTabTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // The test site's search fetches from the loopback server for the whole test.
    engtest::Search::base_url = server.BaseUrl();
    ficm::data = std::make_unique<vxFicMarkGroupStore>();
  }
  void TearDown() override {
    // The host is destroyed first, and the test waits until the weak reference clears, so the tab
    // is gone before the mark store it writes to is reset.
    if (host) {
      host->Destroy();
      WaitFor([&] { return !host; });
    }
    ficm::data.reset();
    TempDirTest::TearDown();
  }

  // A search over the given sources with an own skeleton, so result files
  // need no global store.
  std::unique_ptr<engtest::Search> MakeSearch(const std::vector<std::string>& sources) {
    // The search is started empty, so only the name, sources and category set below are in it.
    auto search = std::make_unique<engtest::Search>();
    search->MakeEmpty();
    search->SetName("Engine");
    for (const auto& s : sources) search->sources.Add(s);
    vxCategories* cats = search->GetCategories();
    // This turns the default category on; with "Love" added, the default category and category 0
    // exist side by side.
    cats->SetUseDefault(true);
    // Relative result paths such as "love.html" resolve inside the temporary folder, where the
    // tests look for them.
    cats->SetBaseDir(wxString::FromUTF8(TempPath()));
    // "Love" is category 0 and matches the expression "love".
    cats->AddNewCategory("Love")->FromString("love");
    cats->SetFilePath(0, "love.html", true);
    // With these parts each result is written as a list item holding only its title, so story 1
    // shows up in a file as <li>T1</li>.
    skeleton.SetName("Own");
    skeleton.main_header = "<html><<#SITE_HEADER#>>";
    skeleton.header_below_links = "";
    skeleton.category_header = "<h2><<#CAT_NAME#>></h2><ul>";
    skeleton.item = "<li><<#ITEM_NAME#>></li>";
    skeleton.item_separator = "";
    skeleton.category_footer = "</ul>";
    skeleton.main_footer = "</html>";
    // The skeleton is a fixture member rather than a local because its address is passed here and
    // must outlive this call.
    search->MakeLocalSkeleton(&skeleton);
    return search;
  }

  TestTab* Open(std::unique_ptr<vxSearchCore> search) {
    host = new Host();
    // The notebook becomes the tab's parent, and AddPage with true selects the tab.
    host->tab = new TestTab(host->book, std::move(search));
    host->book->AddPage(host->tab, "Test", true);
    host->Show();
    WaitFor([&] { return host->IsShown(); });
    return host->tab;
  }

  vxProgressPanelBase* Panel() const {
    return host->tab->GetResultArea()->GetProgressPanel();
  }
  // This sends the button command that the progress panel's start and stop button would send.
  void ClickStart() { SendCommand(Panel()->StartStopButton(), vxID_PP_STARTSTOP, wxEVT_BUTTON); }
  // The result is WaitFor's result, so a notice that never arrives reads as false.
  bool WaitForNotice(const std::string& notice) {
    return WaitFor([&] {
      for (const auto& n : host->notices)
        if (n == notice) return true;
      return false;
    });
  }
  wxTextCtrl* NameBox() const {
    return dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowById(vxID_SEARCHNAME, host->tab));
  }
  // As the user does: the typed text, marked as typed.
  void TypeName(const wxString& text) {
    // MarkDirty makes the text count as typed by the user, not set by code.
    NameBox()->SetValue(text);
    NameBox()->MarkDirty();
  }
  void LeaveNameBox() {
    // The kill-focus event is delivered straight to the box's own handler, without moving the real
    // focus.
    wxFocusEvent event(wxEVT_KILL_FOCUS, NameBox()->GetId());
    event.SetEventObject(NameBox());
    NameBox()->GetEventHandler()->ProcessEvent(event);
  }
  vxExpressionEditor* MainEditor() const {
    return host->tab->Panel()->GetFilterEditor()->GetMainEditor();
  }

  LoopbackServer server;
  // Lives for the whole test, next to the server the runs fetch from.
  QuickFetchTimings timings;
  // Records every message box and answers it with wxOK, so no dialog blocks a test.
  MessageRecorder rec{wxOK};
  vxSkeletonMultiple skeleton;
  // The weak reference clears when the host is destroyed, which TearDown waits for.
  wxWeakRef<Host> host;
};

TEST_F(SearchTabTest, BuildsTheTabWithItsPagesAndTheSearchName) {
  TestTab* tab = Open(MakeSearch({"a"}));
  wxNotebook* inner = tab->GetInnerNotebook();
  ASSERT_EQ(inner->GetPageCount(), 2u);
  EXPECT_EQ(inner->GetPageText(0), "Params and Filters");
  EXPECT_EQ(inner->GetPageText(1), "Results");
  wxNotebook* pages = tab->Grouping()->GetNotebook();
  // The grouping notebook's pages are separate from the two inner pages, and the first of them,
  // "Main", starts selected.
  ASSERT_EQ(pages->GetPageCount(), 3u);
  EXPECT_EQ(pages->GetPageText(0), "Main");
  EXPECT_EQ(pages->GetPageText(1), "Filters");
  EXPECT_EQ(pages->GetPageText(2), "Categories");
  EXPECT_EQ(pages->GetSelection(), 0);
  auto* name = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowById(vxID_SEARCHNAME, tab));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->GetValue(), "Engine");
  EXPECT_EQ(tab->GetDisplayName(), "Engine");
  EXPECT_EQ(Panel()->GetName(), "Multi Category Progress Panel");
  EXPECT_EQ(tab->Panel()->Sources()->GetValue(), "a");
  EXPECT_FALSE(tab->HasBeenSaved());
  EXPECT_FALSE(tab->RunActive());
}

TEST_F(SearchTabTest, WindowHeightChoosesTheCategoryLayout) {
  TestTab* tab = Open(MakeSearch({"a"}));
  vxMainCategoriesEditor* cats = tab->Grouping()->GetCategoriesEditor();
  // Only the height decides the layout: 699 keeps the horizontal one, 700 switches to vertical,
  // and 699 switches back.
  tab->WindowResized(1000, 699);
  EXPECT_FALSE(cats->IsVertical());
  tab->WindowResized(1000, 700);
  EXPECT_TRUE(cats->IsVertical());
  tab->WindowResized(1000, 699);
  EXPECT_FALSE(cats->IsVertical());
}

TEST_F(SearchTabTest, TypingANameRenamesTheDefaultCategoryFile) {
  TestTab* tab = Open(MakeSearch({"a"}));
  vxCategories* cats = tab->GetSearchPointer()->GetCategories();
  const wxString before = cats->PathAtIndex(vxCategories::DEFCAT);
  auto* name = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowById(vxID_SEARCHNAME, tab));
  // A SetValue without MarkDirty is enough to rename the default category's file.
  name->SetValue("Other Name");
  EXPECT_NE(cats->PathAtIndex(vxCategories::DEFCAT), before);
  EXPECT_NE(cats->PathAtIndex(vxCategories::DEFCAT).Find("Other"), wxNOT_FOUND);
}

// Blanks are no name: skipped while typed, refused with the message at
// Save, Start and when the box is left; the default file keeps its name.
TEST_F(SearchTabTest, ABlankNameIsNoName) {
  TestTab* tab = Open(MakeSearch({"a"}));
  vxCategories* cats = tab->GetSearchPointer()->GetCategories();
  auto* name = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowById(vxID_SEARCHNAME, tab));
  ASSERT_NE(name, nullptr);
  auto leave = [this] { LeaveNameBox(); };
  // "Good" is typed and the box is left, so "Good" becomes the kept name and the default file
  // becomes "Good.html".
  name->SetValue("Good");
  name->MarkDirty();
  leave();
  const wxString before = cats->PathAtIndex(vxCategories::DEFCAT);
  EXPECT_EQ(before, "Good.html");
  const std::string path = TempPath() + "/x.vss";
  // Typing blanks leaves the default file as it was; the recorder is cleared so that refused
  // counts only the message from the step under test.
  auto blank = [&] {
    name->SetValue("   ");
    name->MarkDirty();
    EXPECT_EQ(cats->PathAtIndex(vxCategories::DEFCAT), before);
    rec.Clear();
  };
  // Each refusal shows exactly one error box, puts "Good" back in the box and leaves the default
  // file unchanged.
  auto refused = [&](const char* where) {
    SCOPED_TRACE(where);
    ASSERT_EQ(rec.Count(), 1u);
    EXPECT_EQ(rec.Messages()[0].caption, "Error!");
    EXPECT_EQ(rec.Messages()[0].text, "Blank names are not allowed! Reverting to the previous name.");
    EXPECT_EQ(name->GetValue(), "Good");
    EXPECT_EQ(cats->PathAtIndex(vxCategories::DEFCAT), before);
  };
  blank();
  // Saving with a blank name fails before anything reaches the disk.
  EXPECT_FALSE(tab->SaveToFile(wxString::FromUTF8(path)));
  refused("Save");
  EXPECT_FALSE(FileExists(path));
  blank();
  ClickStart();
  refused("Start");
  EXPECT_FALSE(tab->RunActive());
  blank();
  leave();
  refused("leaving the box");
  // Once the name is reverted, the same save succeeds under the kept name.
  EXPECT_TRUE(tab->SaveToFile(wxString::FromUTF8(path)));
  EXPECT_EQ(tab->GetSearchName(), "Good");
}

// A refused blank brings the last kept name back into the box without a
// text event; the default result file follows that name, not the shorter
// one typed before the blank: from the moment the blank is typed, and
// whichever way the blank is refused.
TEST_F(SearchTabTest, TheDefaultFileFollowsTheNameKeptAfterABlank) {
  TestTab* tab = Open(MakeSearch({"a"}));
  vxCategories* cats = tab->GetSearchPointer()->GetCategories();
  ASSERT_NE(NameBox(), nullptr);
  // These are three ways to end up with the blank refused, each checked from the same starting
  // state.
  const struct {
    const char* how;
    std::function<void()> refuse;
  } ways[] = {
      {"leaving the box", [this] { LeaveNameBox(); }},
      {"Save", [&] { EXPECT_FALSE(tab->SaveToFile(wxString::FromUTF8(TempPath() + "/x.vss"))); }},
      {"asking for the name", [&] { EXPECT_EQ(tab->GetDisplayName(), "Good"); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    TypeName("Good");
    LeaveNameBox();
    // A short non-blank name moves the default file at once, to "G.html".
    TypeName("G");
    EXPECT_EQ(cats->PathAtIndex(vxCategories::DEFCAT), "G.html");
    // Typing an empty name puts the file back to the kept name's, "Good.html", not to "G.html".
    TypeName("");
    EXPECT_EQ(cats->PathAtIndex(vxCategories::DEFCAT), "Good.html");
    rec.Clear();
    way.refuse();
    // Whichever way is used, exactly one refusal message is shown.
    EXPECT_EQ(rec.Count(), 1u);
    EXPECT_EQ(NameBox()->GetValue(), "Good");
    EXPECT_EQ(cats->PathAtIndex(vxCategories::DEFCAT), "Good.html");
  }
}

// Renaming the search never gives the default category the file another
// category writes; nothing is said while typing.
TEST_F(SearchTabTest, ASearchNameNeverTakesAnotherCategorysFile) {
  TestTab* tab = Open(MakeSearch({"a"}));
  vxCategories* cats = tab->GetSearchPointer()->GetCategories();
  auto* name = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowById(vxID_SEARCHNAME, tab));
  ASSERT_NE(name, nullptr);
  name->SetValue("Story");
  EXPECT_EQ(cats->PathAtIndex(vxCategories::DEFCAT), "Story.html");
  // "love" names the file of the category "Love"; its absolute form too.
  name->SetValue("love");
  // The name "love" would give "love.html", which category "Love" already writes, so the default
  // file stays "Story.html".
  EXPECT_EQ(cats->PathAtIndex(vxCategories::DEFCAT), "Story.html");
  // Category 0 now points to an absolute path through "sub/.."; the name "picked" would resolve to
  // that same file and is refused too.
  cats->SetFilePath(0, wxString::FromUTF8(TempPath()) + "/sub/../picked.html", false);
  name->SetValue("picked");
  EXPECT_EQ(cats->PathAtIndex(vxCategories::DEFCAT), "Story.html");
  EXPECT_EQ(rec.Count(), 0u);
  // Once free again, the name gives the file.
  name->SetValue("love");
  EXPECT_EQ(cats->PathAtIndex(vxCategories::DEFCAT), "love.html");
  name->SetValue("Story");
  EXPECT_EQ(cats->PathAtIndex(vxCategories::DEFCAT), "Story.html");
}

TEST_F(SearchTabTest, ARunFillsThePagesAndReportsItsEndAfterTheWorkerExited) {
  // Story 1 matches the category's "love"; story 2 matches nothing.
  server.ServeBody("/a/1.html", Listing(1, {{1, "love"}, {2, "plain"}}));
  TestTab* tab = Open(MakeSearch({"a"}));
  const wxDateTime before = tab->GetSearchDate();
  ClickStart();
  // Start stamps the search date right away, before any page is fetched.
  EXPECT_TRUE(tab->GetSearchDate().IsValid());
  EXPECT_NE(tab->GetSearchDate(), before);
  ASSERT_TRUE(WaitForNotice("done tab"));
  // Exactly two notices are expected, the start first and the end last.
  ASSERT_EQ(host->notices.front(), "started tab");
  EXPECT_EQ(host->notices.size(), 2u);
  EXPECT_FALSE(tab->RunActive());
  EXPECT_EQ(Panel()->GetStatus(), vxp_DONE);
  // Either the search group or the grouping notebook must be enabled again after the run.
  EXPECT_TRUE(tab->GetSearchGroup()->IsEnabled() || tab->Grouping()->GetNotebook()->IsEnabled());
  vxHtmlResultCollection* pages = tab->GetResultArea()->GetResultNotebook();
  ASSERT_NE(pages->GetViewer(0), nullptr);
  ASSERT_NE(pages->GetViewer(vxCategories::DEFCAT), nullptr);
  // Results arrive after the done notice, so the test waits for them.
  EXPECT_TRUE(WaitFor([&] { return pages->GetViewer(0)->GetItemCount() > 0; }));

  // Writing: the default category's file first, then the categories.
  ASSERT_TRUE(tab->WriteAll2Html());
  EXPECT_TRUE(FileExists(TempPath() + "/love.html"));
  std::string love = ReadFileBytes(TempPath() + "/love.html");
  // Only story 1 matched "Love", so its file lists T1 and never mentions T2.
  EXPECT_NE(love.find("<li>T1</li>"), std::string::npos);
  EXPECT_EQ(love.find("T2"), std::string::npos);

  // Marks go to the site's store under the story's id.
  EXPECT_TRUE(tab->SetFicMark(0, vxfm_READ, 0, 0));
  EXPECT_EQ(ficm::data->GetStore(0)->GetValue(1), vxfm_READ);
}

TEST_F(SearchTabTest, WriteAllStopsAtTheDefaultCategoryWhenItCannotBeWritten) {
  server.ServeBody("/a/1.html", Listing(1, {{1, "love"}}));
  auto search = MakeSearch({"a"});
  // The folder "gone" does not exist, so the default category's file cannot be written.
  search->GetCategories()->SetFilePath(vxCategories::DEFCAT, "gone/other.html", true);
  TestTab* tab = Open(std::move(search));
  ClickStart();
  ASSERT_TRUE(WaitForNotice("done tab"));
  // Messages from the run are cleared, so only the write's message is counted.
  rec.Clear();
  EXPECT_FALSE(tab->WriteAll2Html());
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Messages()[0].caption, "File Error!");
  // The default category goes first: nothing after it was written.
  EXPECT_FALSE(FileExists(TempPath() + "/love.html"));
}

// Write results... and Write current results... through the main frame:
// the status bar names the file when one was written and the folders when
// several were; after a write that failed (its box said why) it says
// nothing.
TEST_F(SearchTabTest, TheStatusBarSaysWhereTheWrittenResultsWent) {
  server.ServeBody("/a/1.html", Listing(1, {{1, "love"}, {2, "plain"}}));
  const wxString folder = wxString::FromUTF8(TempPath());
  const wxString other = wxString::FromUTF8(MakeDir("other"));
  auto search = MakeSearch({"a"});
  // Category 0 writes to a second folder, so a full write touches two folders.
  search->GetCategories()->SetFilePath(0, other + "/love.html", false);
  const vxCategories* cats = search->GetCategories();
  // The real frame is used here because the status bar and the write commands belong to it.
  wxWeakRef<VorlixFrame> frame(new VorlixFrame(nullptr, wxID_ANY));
  frame->Show();
  auto* tab = new TestTab(frame->GetNotebook(), std::move(search));
  ASSERT_TRUE(frame->PageLoad(tab, vxt_FIM, "Test"));
  SendCommand(tab->GetResultArea()->GetProgressPanel()->StartStopButton(), vxID_PP_STARTSTOP,
              wxEVT_BUTTON);
  // The frame offers Write results only once the run has results.
  ASSERT_TRUE(WaitFor([&] { return frame->MenuWanted(vxID_WRITEALL); }));
  wxStatusBar* bar = frame->GetStatusBar();

  SendCommand(frame, vxID_WRITEALL);
  // The text names the count and each folder in write order: the temporary folder of the default
  // file first, then the other one.
  EXPECT_EQ(bar->GetStatusText(0), "2 result files written to " + folder + ", " + other);
  EXPECT_EQ(tab->WrittenFiles(),
            (wxArrayString{2, std::array<wxString, 2>{cats->GetFullPath(vxCategories::DEFCAT),
                                                     other + "/love.html"}.data()}));
  EXPECT_TRUE(FileExists((other + "/love.html").utf8_string()));

  // The category on display decides which file Write current results writes.
  const auto shown = static_cast<unsigned>(tab->GetResultArea()->SelectedIndex());
  SendCommand(frame, vxID_WRITECURRENT);
  EXPECT_EQ(bar->GetStatusText(0), "Results written to " + cats->GetFullPath(shown));

  // The other folder is gone: the write fails after the default file.
  ASSERT_TRUE(wxRemoveFile(other + "/love.html"));
  ASSERT_TRUE(wxRmdir(other));
  rec.Clear();
  SendCommand(frame, vxID_WRITEALL);
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Messages()[0].caption, "File Error!");
  // After the failed write the status bar text is empty; the error box alone reports it.
  EXPECT_EQ(bar->GetStatusText(0), "");
  // The fixture's TearDown handles only the host, so this frame is destroyed and awaited here.
  frame->Destroy();
  EXPECT_TRUE(WaitFor([&] { return !frame; }));
}

TEST_F(SearchTabTest, AnInvalidMainFilterStopsTheStart) {
  TestTab* tab = Open(MakeSearch({"a"}));
  // The opening parentheses are never closed, so the expression does not parse.
  MainEditor()->GetTextBox()->SetValue("(( love");
  ClickStart();
  PumpEvents();
  // At least one message is required, and the first must be about the main filter.
  ASSERT_GE(rec.Count(), 1u);
  EXPECT_EQ(rec.Messages()[0].caption, "Expression Not Valid");
  EXPECT_NE(rec.Messages()[0].text.find("Main Filter"), std::string::npos);
  EXPECT_EQ(Panel()->GetStatus(), vxp_NOTSTARTED);
  EXPECT_TRUE(Panel()->StartStopButton()->IsEnabled());
  EXPECT_FALSE(tab->RunActive());
  EXPECT_TRUE(host->notices.empty());
  // The refusal happens before any fetch, and no notice is sent to the host.
  EXPECT_EQ(server.Requests().size(), 0u);
  // Nothing that does not parse was stored.
  EXPECT_EQ(tab->GetSearchPointer()->GetDefaultMap()->GetItem(defexprname), nullptr);
}

TEST_F(SearchTabTest, AFailedStartAfterARunClearsTheOldPagesAndTellsTheFrame) {
  server.ServeBody("/a/1.html", Listing(1, {{1, "love"}}));
  TestTab* tab = Open(MakeSearch({"a"}));
  ClickStart();
  ASSERT_TRUE(WaitForNotice("done tab"));
  MainEditor()->GetTextBox()->SetValue("(( love");
  // Notices from the first run are dropped, so the next wait sees only the failed start.
  host->notices.clear();
  ClickStart();
  PumpEvents();
  EXPECT_EQ(Panel()->GetStatus(), vxp_NOTSTARTED);
  EXPECT_TRUE(Panel()->StartStopButton()->IsEnabled());
  // The failed start removed the first run's viewers and results.
  EXPECT_EQ(tab->GetResultArea()->GetResultNotebook()->GetViewer(0), nullptr);
  EXPECT_EQ(tab->GetResults(), nullptr);
  // The frame takes the old results off its offer as for a new run.
  ASSERT_TRUE(WaitForNotice("started tab"));
  rec.Clear();
  EXPECT_FALSE(tab->WriteAll2Html());
  ASSERT_EQ(rec.Count(), 1u);
  // With the results gone, Write results has nothing to write.
  EXPECT_EQ(rec.Messages()[0].caption, "No Results!");
}

TEST_F(SearchTabTest, ASearchWithoutAnyCategoryCannotStart) {
  auto search = MakeSearch({"a"});
  // Removing category 0 and turning off the default category leaves no category at all.
  search->GetCategories()->DeleteAtIndex(0);
  search->GetCategories()->SetUseDefault(false);
  TestTab* tab = Open(std::move(search));
  ClickStart();
  PumpEvents();
  EXPECT_EQ(Panel()->GetStatus(), vxp_NOTSTARTED);
  EXPECT_FALSE(tab->RunActive());
  EXPECT_TRUE(host->notices.empty());
}

TEST_F(SearchTabTest, ChangedCategoriesAfterARunRefuseTheWrite) {
  server.ServeBody("/a/1.html", Listing(1, {{1, "love"}}));
  TestTab* tab = Open(MakeSearch({"a"}));
  ClickStart();
  ASSERT_TRUE(WaitForNotice("done tab"));
  // A save copies the controls into the search: a new category appears.
  tab->GetSearchPointer()->GetCategories()->AddNewCategory("New")->FromString("new");
  rec.Clear();
  EXPECT_FALSE(tab->WriteAll2Html());
  EXPECT_FALSE(tab->WriteCurrent2Html());
  // Each of the two writes is refused with its own message.
  ASSERT_EQ(rec.Count(), 2u);
  EXPECT_EQ(rec.Messages()[0].caption, "Results Not Written");
  EXPECT_FALSE(FileExists(TempPath() + "/love.html"));
}

TEST_F(SearchTabTest, TheDefinitionIsReadOnlyWhileTheRunGoesOn) {
  // The 400 ms delay keeps the run going while the checks below run.
  server.Script("/a/1.html", LoopbackResponse::Delayed(400, Listing(1, {{1, "love"}})));
  TestTab* tab = Open(MakeSearch({"a"}));
  ClickStart();
  EXPECT_TRUE(tab->RunActive());
  EXPECT_FALSE(tab->Grouping()->GetNotebook()->IsEnabled());
  // A save is refused while the definition is locked.
  EXPECT_FALSE(tab->SaveToFile(wxString::FromUTF8(TempPath() + "/x.vss")));
  ASSERT_TRUE(WaitForNotice("done tab"));
  EXPECT_TRUE(tab->Grouping()->GetNotebook()->IsEnabled());
}

TEST_F(SearchTabTest, StopWhileStartingEndsTheRunAndReportsOnce) {
  // The delay keeps the worker in its start-up while the stop is sent.
  server.Script("/a/1.html", LoopbackResponse::Delayed(300, Listing(1, {{1, "love"}})));
  TestTab* tab = Open(MakeSearch({"a"}));
  ClickStart();
  // The worker has not yet told the panel it started.
  EXPECT_TRUE(tab->CStop());
  ASSERT_TRUE(WaitFor([&] { return !tab->RunActive(); }));
  PumpEvents();
  int ends = 0;
  for (const auto& n : host->notices)
    if (n == "done tab" || n == "failed tab") ++ends;
  // Stopping this early must still end the run with exactly one done or failed notice.
  EXPECT_EQ(ends, 1) << ::testing::PrintToString(host->notices);
  // With no run left, a second stop has nothing to stop.
  EXPECT_FALSE(tab->CStop());
}

TEST_F(SearchTabTest, SavingTheSearch) {
  TestTab* tab = Open(MakeSearch({"a", "b"}));
  const std::string path = TempPath() + "/x.vss";
  // Never saved: nothing to save again, nothing written.
  EXPECT_FALSE(tab->SaveToFile());
  EXPECT_FALSE(FileExists(path));
  // A file already at the path is overwritten entirely, not appended to.
  ASSERT_TRUE(WriteFileBytes(path, "old content\nmore\n"));
  ASSERT_TRUE(tab->SaveToFile(wxString::FromUTF8(path)));
  EXPECT_TRUE(tab->HasBeenSaved());
  std::string saved = ReadFileBytes(path);
  // The saved file begins with the search kind's marker line.
  EXPECT_EQ(saved.rfind("###EngineTestSearch", 0), 0u) << saved;
  EXPECT_EQ(saved.find("old content"), std::string::npos);
  // A later plain SaveToFile writes to the path saved before and picks up the changed sources.
  tab->Panel()->Sources()->SetValue("c");
  ASSERT_TRUE(tab->SaveToFile());
  wxString error;
  // The first read comes before the site is registered, and its result is replaced; only the read
  // after RegisterSite is checked.
  std::unique_ptr<vxSearchCore> back(MakeSearchFromFile(wxString::FromUTF8(path), error));
  engtest::RegisterSite();
  back.reset(MakeSearchFromFile(wxString::FromUTF8(path), error));
  ASSERT_NE(back, nullptr) << error;
  EXPECT_EQ(static_cast<engtest::Search*>(back.get())->sources[0], "c");

  // A folder that is gone: "File Error!", nothing counted as saved.
  rec.Clear();
  EXPECT_FALSE(tab->SaveToFile(wxString::FromUTF8(TempPath() + "/gone/y.vss")));
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Messages()[0].caption, "File Error!");
  // The failed save did not change the saved path, so x.vss is still the target.
  EXPECT_TRUE(tab->SaveToFile());  // still the first path
}

TEST_F(SearchTabTest, AppendTextToTheMainFilter) {
  // Story 2 has an empty description.
  server.ServeBody("/a/1.html", Listing(1, {{1, "love"}, {2, ""}}));
  TestTab* tab = Open(MakeSearch({"a"}));
  MainEditor()->GetTextBox()->SetValue("love");
  ClickStart();
  ASSERT_TRUE(WaitForNotice("done tab"));

  // An empty description proposes "& (  )"; Cancel changes nothing.
  vxItemEvent empty(vx_RMENU_APPTXTFIL_EVENT, -1, vxItemRef{0, 1});
  tab->GetEventHandler()->ProcessEvent(empty);
  ASSERT_EQ(rec.Questions().size(), 1u);
  EXPECT_EQ(rec.Questions()[0].caption, "Append to Expression Filter");

  // An invalid result asks again from the last answer; then a good one.
  rec.QueueText("& ((");
  rec.QueueText("| plain");
  rec.SetAnswer(wxYES);
  // Row 0 is story 1; the first queued answer makes "love& ((", which is invalid, so the user is
  // asked again.
  vxItemEvent first(vx_RMENU_APPTXTFIL_EVENT, -1, vxItemRef{0, 0});
  tab->GetEventHandler()->ProcessEvent(first);
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Messages()[0].caption, "Result is invalid!");
  // Three questions in all: the cancelled one, then one for each queued answer.
  EXPECT_EQ(rec.Questions().size(), 3u);
  auto* filter = dynamic_cast<vxExpressionFilter*>(
      tab->GetSearchPointer()->GetDefaultMap()->GetItem(defexprname));
  ASSERT_NE(filter, nullptr);
  // The appended text follows the old filter with no space added, and both the stored filter and
  // the editor show the result.
  EXPECT_EQ(filter->ToString(), "love| plain");
  EXPECT_EQ(MainEditor()->GetTextBox()->GetValue(), "love| plain");
}

TEST_F(SearchTabTest, DownloadTheFicOpensTheDialogOnThatStory) {
  server.ServeBody("/a/1.html", Listing(1, {{1, "love"}, {2, ""}}));
  TestTab* tab = Open(MakeSearch({"a"}));
  ClickStart();
  ASSERT_TRUE(WaitForNotice("done tab"));
  // Collects the download dialogs among the host's direct children.
  const auto dialogs = [&] {
    std::vector<vxDown_Dialog*> found;
    for (wxWindow* child : host->GetChildren())
      if (auto* d = dynamic_cast<vxDown_Dialog*>(child)) found.push_back(d);
    return found;
  };
  // A row without a story opens nothing.
  vxItemEvent none(vx_RMENU_DOWNLFIC_EVENT, -1, vxItemRef{7, 0});
  tab->GetEventHandler()->ProcessEvent(none);
  EXPECT_TRUE(dialogs().empty());

  vxResultCollection* results = tab->GetResults();
  ASSERT_NE(results, nullptr);
  // Opens the dialog on row 1 of collection 0, which is story 2.
  vxItemEvent second(vx_RMENU_DOWNLFIC_EVENT, -1, vxItemRef{0, 1});
  tab->GetEventHandler()->ProcessEvent(second);
  ASSERT_EQ(dialogs().size(), 1u);
  vxDown_Dialog* dialog = dialogs()[0];
  // A child of the frame, not of the tab: closing the tab leaves it alone.
  EXPECT_EQ(dialog->GetParent(), host.get());
  EXPECT_TRUE(dialog->IsShown());
  // The dialog's title and id labels come from the result collection's entry for that row.
  EXPECT_EQ(dialog->GetTitleLabel()->GetLabel(), results->CollectionAt(0)->NameAtIndex(1));
  EXPECT_EQ(dialog->GetIdLabel()->GetLabel(), wxString::Format("Fic ID : %lu", results->CollectionAt(0)->IdAtIndex(1)));
  // The dialog belongs to the host rather than the tab, so it is destroyed here.
  dialog->Destroy();
}

}  // namespace
}  // namespace vxtest
