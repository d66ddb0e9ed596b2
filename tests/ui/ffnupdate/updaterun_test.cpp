// Whole updates of a saved result file through the main frame, against the
// loopback FFN site: the load, the author check and new stories shown with
// their labels, the merge, HTML output, saving and reopening, closing and
// quitting during a run, and the limit of search slots.
#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/vorlixframe.h"
#include "core/ficmark.h"
#include "core/globalsettings.h"
#include "core/skeleton.h"
#include "core/utils.h"
#include "ffnupdate/ffnbundle.h"
#include "ffnupdate/ui/updatepanel.h"
#include "ffnupdate/ui/updatetab.h"
#include "filters/categories.h"
#include "filters/makefilter.h"
#include "updatetabtest.h"
#include "net/ui/progresspanels.h"
#include "search/ui/resultdisplay.h"
#include "sites/ffn/ffncatholder.h"
#include "sites/ffn/ffncatmanager.h"
#include "sites/ffn/ffnfilters.h"
#include "sites/ffn/ffnhost.h"
#include "sites/ffn/ffnrescoll.h"
#include "sites/ffn/ffnsearch.h"
#include "sites/ffn/ui/ffnresultdisplay.h"
#include "support/ffnauthorpages.h"
#include "support/ffncatpages.h"
#include "support/freshprocess.h"
#include "support/loopback_server.h"
#include "support/quicktimings.h"
#include "support/resultclicks.h"
#include "tabs/ui/ffnsearchtab.h"

namespace vxtest {
namespace {

using Ids = std::vector<unsigned long>;
const std::string kListing = "/anime/Naruto/?&srt=2&r=10&g1=0&len=0&lan=0&s=0&p=1";

// One row of an author page; updated 0: no "Updated:" date.
std::string AuthorRow(unsigned long id, long updated) { return vxtest::FFNAuthorRow(id, updated, "Naruto"); }

// Naruto's first listing page with two stories newer than the saved ones
// (2002, 2001), then the saved newest (1001) and two older ones.
std::string NewListing() {
  wxString page = ffncattest::FixtureW("listing_naruto_p1.html");
  const std::pair<const char*, const char*> ids[] = {
      {"/s/1001/", "/s/2002/"}, {"/s/1002/", "/s/2001/"}, {"/s/1003/", "/s/1001/"},
      {"/s/1004/", "/s/1000/"}, {"/s/1006/", "/s/999/"}};
  for (const auto& [from, to] : ids) page.Replace(from, to);
  return page.ToStdString(wxConvUTF8);
}

class UpdateRunTest : public UpdateTabTest {
 protected:
  void SetUp() override {
    UpdateTabTest::SetUp();
    // Before anything reads the FFN base: in a fresh process it is this site.
    site = &ffncattest::FFNSite();
    LoadCatalogue();
    // Result files need the global skeletons.
    mainskelc = std::make_unique<vxSkelCollection>();
    // The saved file, with its output folder here.
    saved = TempPath() + "/naruto.vsr";
    std::string bytes = ReadFileBytes(FixturePath("ffnupdate/naruto.vsr"));
    ASSERT_FALSE(bytes.empty());
    ASSERT_TRUE(WriteFileBytes(saved, bytes));
  }
  void TearDown() override {
    UpdateTabTest::TearDown();
    mainskelc.reset();
  }
  // False when the FFN base was read before in this process.
  bool UseSite() {
    site->ClearRequests();
    return ffnsite::FFNBase() == wxString(site->BaseUrl());
  }
  void ServeUpdate() {
    // 1001 updated; 1002's author renamed; 1003's author gone; 1004 as it
    // was; 1006 no longer on its author's page.
    site->ServeBody("/u/501/Writer_One", FFNAuthorPage(501, "Writer One", AuthorRow(1001, 1800000000)));
    site->ServeBody("/u/502/Autor", FFNAuthorPage(502, "Autor Nuevo", AuthorRow(1002, 0)));
    site->ServeBody("/u/503/Trek_Fan", "<html><hr size=1 noshade>User is no longer an active member.</html>");
    site->ServeBody("/u/504/Science_Writer", FFNAuthorPage(504, "Science Writer", AuthorRow(1004, 0)));
    site->ServeBody("/u/506/Ninja_Writer", FFNAuthorPage(506, "Ninja Writer", ""));
    site->ServeBody(kListing, NewListing());
  }
  static vxUpDMainpanel* Panel(vxUpdateTopLevel* tab) { return tab->GetDisplay()->GetControlPanel(); }
  static bool Status(vxUpdateTopLevel* tab, const wxString& text) { return Panel(tab)->GetStatusText() == text; }
  // Loaded, and Start on once the load's thread has exited.
  static bool Ready(vxUpdateTopLevel* tab) {
    return Status(tab, "READY TO START") && Panel(tab)->StartStopButton()->IsEnabled();
  }
  void Start(vxUpdateTopLevel* tab) {
    wxButton* button = Panel(tab)->StartStopButton();
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    Panel(tab)->GetEventHandler()->ProcessEvent(click);
  }
  // The display HTML of the row showing story id on the default page.
  static wxString Row(vxHtmlResultCollection* pages, unsigned long id) {
    vxHtmlResultViewer* viewer = pages->GetViewer(vxDI_DEFAULT);
    for (size_t row = 0; viewer && row < viewer->GetItemCount(); ++row)
      if (pages->GetURL(vxDI_DEFAULT, row).Contains(wxString::Format("/s/%lu/", id)))
        return pages->GetHTML(vxDI_DEFAULT, row);
    return wxString();
  }
  static bool HasLabel(wxWindow* pages, const wxString& text) {
    return wxWindow::FindWindowByLabel(text, pages) != nullptr;
  }
  std::string saved;
  LoopbackServer* site = nullptr;
  QuickFetchTimings quick;
};

TEST_F(UpdateRunTest, AnUpdateMarksOldRowsAddsNewOnesAndSavesTheMergedResults) {
  if (!UseSite()) {
    EXPECT_TRUE(RunAgainFresh("UpdateRunTest.AnUpdateMarksOldRowsAddsNewOnesAndSavesTheMergedResults",
                              {"VORLIX_FFN_BASE"}));
    return;
  }
  ServeUpdate();
  MakeFrame();
  vxUpdateTopLevel* tab = OpenSaved(saved);
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(frame->GetNotebook()->GetPageText(0), "Naruto Watch");
  EXPECT_EQ(frame->Tracker().GetType(0), vxt_FFNUPDATE);
  EXPECT_EQ(tab->GetSlot(), 0);
  ASSERT_NE(Panel(tab)->GetDialog(), nullptr);
  EXPECT_EQ(Panel(tab)->GetDialog()->GetTitle(), "Loading old results to the display...");
  EXPECT_EQ(Panel(tab)->GetStatusText(), "LOADING OLD RESULTS");
  ASSERT_TRUE(WaitFor([&] { return Ready(tab); }));
  vxHtmlResultCollection_FFN* pages = tab->GetDisplay()->GetResultNotebook();
  EXPECT_EQ(ShownStoryIds(pages, vxDI_DEFAULT), (Ids{1001, 1002, 1003, 1004, 1006}));
  EXPECT_TRUE(HasLabel(pages, "No New Results"));
  EXPECT_FALSE(Enabled(vxID_WRITEALL));

  Start(tab);
  ASSERT_TRUE(WaitFor([&] { return Status(tab, "ALL DONE"); }, 30000)) << Panel(tab)->GetStatusText();
  EXPECT_EQ(rec.Count(), 0u);
  // One fetch per author, none for page 2 of the listing.
  EXPECT_EQ(site->RequestCount("/u/501/Writer_One"), 1u);
  EXPECT_EQ(site->RequestCount("/anime/Naruto/"), 1u);
  const Ids rows = ShownStoryIds(pages, vxDI_DEFAULT);
  for (unsigned long id : {2002ul, 2001ul, 1001ul, 1002ul, 1003ul, 1004ul, 1006ul})
    EXPECT_EQ(std::count(rows.begin(), rows.end(), id), 1) << id;
  EXPECT_EQ(rows.size(), 7u);
  EXPECT_TRUE(Row(pages, 1001).Contains("[Updated!]")) << Row(pages, 1001);
  EXPECT_TRUE(Row(pages, 1002).Contains("[Author Name Change!]")) << Row(pages, 1002);
  EXPECT_TRUE(Row(pages, 1002).Contains("Autor Nuevo"));
  EXPECT_TRUE(Row(pages, 1003).Contains("[Missing!]"));
  EXPECT_TRUE(Row(pages, 1006).Contains("[Missing!]"));
  EXPECT_FALSE(Row(pages, 1004).Contains("!]"));
  EXPECT_TRUE(Row(pages, 2002).Contains("[New!]"));
  EXPECT_TRUE(HasLabel(pages, "2 New Results"));
  EXPECT_TRUE(HasLabel(pages, "1 Updated Items"));
  EXPECT_TRUE(HasLabel(pages, "2 Missing Items"));
  ASSERT_TRUE(WaitFor([&] { return Enabled(vxID_WRITEALL); }));
  EXPECT_TRUE(Enabled(vxID_SAVERESULTS));

  // Write results: the default category first, so an unwritable default
  // file stops the numbered ones.
  vxCategories* categories = tab->GetBundle()->GetSearch()->GetCategories();
  categories->SetBaseDir(wxString::FromUTF8(TempPath()));
  ASSERT_GE(categories->GetCount(), 1u);
  categories->SetFilePath(vxCategories::DEFCAT, wxString::FromUTF8(TempPath() + "/gone/default.html"), false);
  SendCommand(frame, vxID_WRITEALL);
  PumpEvents();
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Messages()[0].caption, "File Error!");
  EXPECT_FALSE(FileExists(categories->GetFullPath(0).ToStdString()));
  rec.Clear();
  categories->SetFilePath(vxCategories::DEFCAT, wxString::FromUTF8(TempPath() + "/default.html"), false);
  SendCommand(frame, vxID_WRITEALL);
  PumpEvents();
  EXPECT_EQ(rec.Count(), 0u) << (rec.Count() ? rec.Messages()[0].text : "");
  EXPECT_TRUE(FileExists(TempPath() + "/default.html"));
  EXPECT_TRUE(FileExists(categories->GetFullPath(0).ToStdString()));

  // Save, close, reopen: the merged stories, newest first.
  const std::string merged = TempPath() + "/merged.vsr";
  AnswerFileDialog(merged);
  SendCommand(frame, vxID_SAVERESULTS);
  PumpEvents();
  ASSERT_TRUE(FileExists(merged));
  SendCommand(frame, vxID_CLOSETAB);
  PumpEvents();
  ASSERT_EQ(frame->GetNotebook()->GetPageCount(), 0u);
  EXPECT_EQ(ffn_catorganizer::main_manager->GetRegisteredCount(), 0u);
  vxUpdateTopLevel* again = OpenSaved(merged);
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Ready(again); }));
  pages = again->GetDisplay()->GetResultNotebook();
  EXPECT_EQ(ShownStoryIds(pages, vxDI_DEFAULT), (Ids{2002, 2001, 1001, 1002, 1003, 1004, 1006}));

  // A second update over the same pages finds nothing new.
  Start(again);
  ASSERT_TRUE(WaitFor([&] { return Status(again, "ALL DONE"); }, 30000)) << Panel(again)->GetStatusText();
  EXPECT_EQ(ShownStoryIds(pages, vxDI_DEFAULT).size(), 7u);
  EXPECT_TRUE(HasLabel(pages, "No New Results"));
}

TEST_F(UpdateRunTest, ClosingTheTabDuringARunWaitsForItsThreads) {
  if (!UseSite()) {
    EXPECT_TRUE(RunAgainFresh("UpdateRunTest.ClosingTheTabDuringARunWaitsForItsThreads", {"VORLIX_FFN_BASE"}));
    return;
  }
  ServeUpdate();
  site->Script("/u/501/Writer_One", LoopbackResponse::Delayed(800, FFNAuthorPage(501, "Writer One", "")));
  MakeFrame();
  wxWeakRef<vxUpdateTopLevel> tab = OpenSaved(saved);
  ASSERT_TRUE(tab);
  ASSERT_TRUE(WaitFor([&] { return Ready(tab); }));
  Start(tab);
  ASSERT_TRUE(Panel(tab)->IsRunning());
  SendCommand(frame, vxID_CLOSETAB);
  PumpEvents();
  ASSERT_TRUE(WaitFor([&] { return !tab; }));
  EXPECT_EQ(frame->GetNotebook()->GetPageCount(), 0u);
  EXPECT_EQ(ffn_catorganizer::main_manager->GetRegisteredCount(), 0u);
}

TEST_F(UpdateRunTest, ClosingTheTabWhileItLoadsWaitsForTheLoad) {
  MakeFrame();
  wxWeakRef<vxUpdateTopLevel> tab = OpenSaved(saved);
  ASSERT_TRUE(tab);
  SendCommand(frame, vxID_CLOSETAB);
  PumpEvents();
  ASSERT_TRUE(WaitFor([&] { return !tab; }));
  EXPECT_EQ(frame->GetNotebook()->GetPageCount(), 0u);
}

TEST_F(UpdateRunTest, QuitDuringARunWaitsForItsThreadsAndSaves) {
  if (!UseSite()) {
    EXPECT_TRUE(RunAgainFresh("UpdateRunTest.QuitDuringARunWaitsForItsThreadsAndSaves", {"VORLIX_FFN_BASE"}));
    return;
  }
  ServeUpdate();
  site->Script("/u/501/Writer_One", LoopbackResponse::Delayed(800, FFNAuthorPage(501, "Writer One", "")));
  MakeFrame();
  vxUpdateTopLevel* tab = OpenSaved(saved);
  ASSERT_NE(tab, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Ready(tab); }));
  Start(tab);
  wxQueueEvent(frame, new wxCommandEvent(wxEVT_MENU, wxID_EXIT));
  ASSERT_TRUE(WaitFor([&] { return !frame; }));
  EXPECT_TRUE(FileExists("globalvals.dat"));
}

TEST_F(UpdateRunTest, WithAllSearchSlotsTakenTheOpenIsRefused) {
  MakeFrame();
  for (int i = 0; i < 32; ++i) ASSERT_NE(NewTabBy<vxFFNMain>(vxID_NEWFFN), nullptr) << i;
  rec.Clear();
  EXPECT_EQ(OpenSaved(saved), nullptr);
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Messages()[0].caption, "Too Many Searches!");
  EXPECT_EQ(frame->GetNotebook()->GetPageCount(), 32u);
  // One slot free again: it opens.
  SendCommand(frame, vxID_CLOSETAB);
  PumpEvents();
  vxUpdateTopLevel* tab = OpenSaved(saved);
  ASSERT_NE(tab, nullptr);
  EXPECT_GE(tab->GetSlot(), 0);
  // The frame goes down with the fixture, which doesn't wait for the load
  // as Close and Quit do.
  ASSERT_TRUE(WaitFor([&] { return Ready(tab); }));
}

TEST_F(UpdateRunTest, ASaveThatCannotBeWrittenSaysSo) {
  MakeFrame();
  vxUpdateTopLevel* tab = OpenSaved(saved);
  ASSERT_NE(tab, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Ready(tab); }));
  EXPECT_FALSE(tab->WriteFFNBundle(wxString::FromUTF8(TempPath() + "/gone/x.vsr")));
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Messages()[0].caption, "File Error!");
  // Saving over the file it came from keeps it readable.
  EXPECT_TRUE(tab->WriteFFNBundle(wxString::FromUTF8(saved)));
  EXPECT_EQ(ReadFileBytes(saved).rfind("###vxFFN_UpdateBundle;0;true\n", 0), 0u);
}

}  // namespace
}  // namespace vxtest
