// The Google search tab in the main frame: a new tab's defaults, a run
// against the loopback server, excluding a result's URL, writing results,
// saving and opening the search, and runs that must not start or fail.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/utils.h"
#include "editors/ui/exprpanels.h"
#include "filters/basefilter.h"
#include "filters/categories.h"
#include "filters/filtermap.h"
#include "filters/urlfilter.h"
#include "net/ui/progresspanels.h"
#include "search/resultcollection.h"
#include "search/ui/popupmenus.h"
#include "sites/google/googlehost.h"
#include "sites/google/googlesearch.h"
#include "sitetabhost.h"
#include "support/freshprocess.h"
#include "support/googlepages.h"
#include "support/guiwait.h"
#include "support/layoutcheck.h"
#include "support/loopback_server.h"
#include "support/quicktimings.h"
#include "support/recordfile.h"
#include "tabs/ui/googletab.h"

namespace vxtest {
namespace {

// Builds the target the Google search requests for a query. Page 1 has no start parameter; page n
// adds start=(n-1)*100, so page 3 gets start=200.
std::string Target(const std::string& query, int page) {
  std::string target = "/search?hl=en&as_q=" + query +
                       "&as_epq=&as_oq=&as_eq=&num=100&lr=&as_filetype=&ft=i&as_sitesearch=&as_qdr=all"
                       "&as_rights=&as_occt=any&cr=&as_nlo=&as_nhi=&safe=images";
  if (page > 1) target += "&start=" + std::to_string((page - 1) * 100);
  return target;
}

class GoogleTabTest : public SiteTabTest {
 protected:
  // False when the test must run again in a fresh process.
  bool UseServer() {
    setenv("VORLIX_GOOGLE_BASE", server.BaseUrl().c_str(), 1);
    return googlesite::GoogleBase() == wxString(server.BaseUrl());
  }
  void ServeRun(const std::string& query) {
    // A run of 250 results served as three pages: 100 entries from 0, 100 from 100, and 50 from
    // 200.
    server.ServeBody(Target(query, 1), googletest::ResultPage("About 250 results", 0, 100).utf8_string());
    server.ServeBody(Target(query, 2), googletest::ResultPage("Page 2 of about 250 results", 100, 100).utf8_string());
    server.ServeBody(Target(query, 3), googletest::ResultPage("Page 3 of about 250 results", 200, 50).utf8_string());
  }
  std::vector<std::string> Targets() const {
    std::vector<std::string> out;
    for (const auto& r : server.Requests()) out.push_back(r.target);
    return out;
  }
  vxGooglePanel1* Panel(vxGoogleMain* tab) const { return tab->Grouping()->GetPanel1(); }
  vxProgressPanelBase* Progress(vxGoogleMain* tab) const { return tab->GetResultArea()->GetProgressPanel(); }

  LoopbackServer server;
  QuickFetchTimings quick;
};

TEST_F(GoogleTabTest, ANewTabShowsItsDefaults) {
  MakeFrame();
  vxGoogleMain* tab = NewTab<vxGoogleMain>(vxID_NEWGOOGLE);
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(frame->GetNotebook()->GetPageText(0), "Google Search 0");
  EXPECT_NE(wxWindow::FindWindowByName("vxGoogleSearchGrp", tab), nullptr);
  EXPECT_NE(wxWindow::FindWindowByName("vxGooglePanel1", tab), nullptr);
  EXPECT_NE(wxWindow::FindWindowByName("Single Category Progress Panel", tab), nullptr);
  vxGooglePanel1* panel = Panel(tab);
  EXPECT_EQ(panel->GetLanguage()->GetCount(), 46u);
  EXPECT_EQ(panel->GetLanguage()->GetStringSelection(), "any language");
  for (wxTextCtrl* box : {panel->GetIncludes(), panel->GetAlternates(), panel->GetExcludes(), panel->GetSite()})
    EXPECT_TRUE(box->GetValue().empty());
  EXPECT_EQ(tab->GetSearchPointer()->GetCategories()->GetBaseDir(), wxString::FromUTF8(TempPath()));
  EXPECT_TRUE(tab->GetSearchPointer()->GetCategories()->UsesDefault());
  EXPECT_EQ(tab->GetPopupMenu()->GetLabelText(vxID_PM_EXCLUDEURL), "Add the url to the exclude list...");
  // A second tab gets the next number, so its title ends in 1.
  ASSERT_NE(NewTab<vxGoogleMain>(vxID_NEWGOOGLE), nullptr);
  EXPECT_EQ(frame->GetNotebook()->GetPageText(1), "Google Search 1");
}

// Every page of a new tab lies within the frame at the program's own frame
// size (GTK messages while the pages show fail the test too).
TEST_F(GoogleTabTest, EveryPageFitsTheFrame) {
  MakeFrame();
  // The size is set before the tab is added, so its pages are laid out at 1000 by 750.
  frame->SetSize(1000, 750);
  ASSERT_NE(NewTab<vxGoogleMain>(vxID_NEWGOOGLE), nullptr);
  EXPECT_THAT(CrampedWindows(frame), ::testing::IsEmpty());
}

TEST_F(GoogleTabTest, RunExcludeAUrlAndRunAgain) {
  if (!UseServer()) {
    EXPECT_TRUE(RunAgainFresh("GoogleTabTest.RunExcludeAUrlAndRunAgain", {"VORLIX_GOOGLE_BASE"}));
    return;
  }
  ServeRun("a+b");
  MakeFrame();
  vxGoogleMain* tab = NewTab<vxGoogleMain>(vxID_NEWGOOGLE);
  ASSERT_NE(tab, nullptr);
  vxGooglePanel1* panel = Panel(tab);
  // "a b" goes out as a+b, the query ServeRun served.
  panel->GetIncludes()->SetValue("a b");
  ASSERT_TRUE(RunTab(tab));
  EXPECT_EQ(Progress(tab)->GetStatus(), vxp_DONE);
  EXPECT_EQ(Targets(), (std::vector<std::string>{Target("a+b", 1), Target("a+b", 2), Target("a+b", 3)}));
  // 250 rows is the sum of the three pages: 100 + 100 + 50.
  ASSERT_TRUE(WaitFor([&] { return Rows(tab) == 250; })) << Rows(tab);
  const wxString url = googletest::EntryUrl(7);
  const long row = RowOf(tab, url);
  ASSERT_GE(row, 0);

  // Cancel adds nothing; an unsaved edit of the panel stays either way.
  panel->GetAlternates()->SetValue("zzz");
  // No text is queued before this first prompt, which the test treats as Cancel.
  vxPopupMenu* menu = tab->GetPopupMenu();
  ASSERT_TRUE(RightClick(tab, row));
  menu->SendEvent(vxID_PM_EXCLUDEURL);
  PumpEvents();
  ASSERT_EQ(rec.Questions().size(), 1u);
  EXPECT_EQ(rec.Questions()[0].caption, "Add to the URL exclude list");
  EXPECT_EQ(rec.Questions()[0].text, "Edit the url to what you want.");
  auto* filter = dynamic_cast<vxUrlFilter*>(tab->GetSearchPointer()->GetDefaultMap()->GetItem(goourlfilter));
  ASSERT_NE(filter, nullptr);
  std::unique_ptr<wxArrayString> excludes(filter->GetExcludes());
  // A null list and an empty list both mean no URL is excluded.
  EXPECT_TRUE(!excludes || excludes->empty());
  wxTextCtrl* excludebox = panel->GetDFE()->GetUrlEditor()->GetExcludeBox();
  EXPECT_TRUE(excludebox->GetValue().empty());

  // Queuing the URL answers the next prompt with it unchanged. The filter then holds exactly that
  // one URL, and the editor's box shows it followed by a newline.
  rec.QueueText(url);
  ASSERT_TRUE(RightClick(tab, row));
  menu->SendEvent(vxID_PM_EXCLUDEURL);
  PumpEvents();
  ASSERT_EQ(rec.Questions().size(), 2u);
  excludes.reset(filter->GetExcludes());
  ASSERT_TRUE(excludes);
  EXPECT_EQ(*excludes, wxArrayString(1, &url));
  EXPECT_EQ(excludebox->GetValue(), url + "\n");
  EXPECT_EQ(panel->GetAlternates()->GetValue(), "zzz");

  // The next run leaves the result out.
  panel->GetAlternates()->SetValue("");
  // The rerun still fetches all three pages; only the shown rows drop, by one, to 249, while entry
  // 8 stays.
  server.ClearRequests();
  ASSERT_TRUE(RunTab(tab));
  EXPECT_EQ(Targets().size(), 3u);
  ASSERT_TRUE(WaitFor([&] { return Rows(tab) == 249; })) << Rows(tab);
  EXPECT_EQ(RowOf(tab, url), -1);
  EXPECT_GE(RowOf(tab, googletest::EntryUrl(8)), 0);

  // Write results: the default category's file lists the run's results.
  SendMenu(vxID_WRITEALL);
  // Write All puts the run's results into the default category's file.
  const std::string written =
      ReadFileBytes(tab->GetSearchPointer()->GetCategories()->GetFullPath(vxCategories::DEFCAT).utf8_string());
  EXPECT_FALSE(written.empty());

  // While a run is going on, the URL filter is not changed: the command is
  // off on the rows the run has shown, and its event does nothing. The
  // second page is held until the test has looked.
  vxDown::timings.transfer_ms = 30000;
  server.Script(Target("a+b", 2),
                LoopbackResponse::Held(googletest::ResultPage("Page 2 of about 250 results", 100, 100).utf8_string()));
  SendCommand(Progress(tab)->StartStopButton(), vxID_PP_STARTSTOP, wxEVT_BUTTON);
  ASSERT_TRUE(tab->RunActive());
  // Entry 8 belongs to page 1, so its row appears while page 2 is still held.
  ASSERT_TRUE(WaitFor([&] { return RowOf(tab, googletest::EntryUrl(8)) >= 0; })) << Rows(tab);
  ASSERT_TRUE(tab->RunActive());
  ASSERT_TRUE(RightClick(tab, RowOf(tab, googletest::EntryUrl(8))));
  EXPECT_FALSE(menu->IsEnabled(vxID_PM_EXCLUDEURL));
  EXPECT_FALSE(menu->IsEnabled(vxID_PM_APPENDTEXT));
  EXPECT_TRUE(menu->IsEnabled(vxID_PM_OPENURL));
  rec.QueueText("http://other.example.org/");
  // The event goes straight to the tab, bypassing the disabled menu item. The question count
  // staying at 2 shows that no prompt opened and the queued URL went unused.
  wxQueueEvent(tab, new vxItemEvent(vx_RMENU_EXLUDEURL_EVENT, -1, vxItemRef(0, 0)));
  PumpEvents();
  EXPECT_EQ(rec.Questions().size(), 2u);
  // Releases the held page so the run can finish.
  server.Release();
  ASSERT_TRUE(WaitFor([&] { return !tab->RunActive(); }));
  ASSERT_TRUE(RightClick(tab, RowOf(tab, googletest::EntryUrl(8))));
  EXPECT_TRUE(menu->IsEnabled(vxID_PM_EXCLUDEURL));
  EXPECT_TRUE(menu->IsEnabled(vxID_PM_APPENDTEXT));
  // Each Start stores the editor's URL filter anew.
  filter = dynamic_cast<vxUrlFilter*>(tab->GetSearchPointer()->GetDefaultMap()->GetItem(goourlfilter));
  // The map's current item is fetched again rather than reusing the old pointer.
  ASSERT_NE(filter, nullptr);
  excludes.reset(filter->GetExcludes());
  ASSERT_TRUE(excludes);
  EXPECT_EQ(*excludes, wxArrayString(1, &url));
}

TEST_F(GoogleTabTest, AConsentPageEndsTheRunFailed) {
  if (!UseServer()) {
    EXPECT_TRUE(RunAgainFresh("GoogleTabTest.AConsentPageEndsTheRunFailed", {"VORLIX_GOOGLE_BASE"}));
    return;
  }
  // The consent page answers the first page of an empty query, which a new tab sends.
  server.ServeBody(Target("", 1), googletest::Fixture("consent.html").utf8_string());
  MakeFrame();
  vxGoogleMain* tab = NewTab<vxGoogleMain>(vxID_NEWGOOGLE);
  ASSERT_NE(tab, nullptr);
  ASSERT_TRUE(RunTab(tab));
  // Only the first page is requested; the run fails on it and shows no rows.
  EXPECT_EQ(Targets(), std::vector<std::string>{Target("", 1)});
  EXPECT_EQ(Progress(tab)->GetStatus(), vxp_FAILED);
  EXPECT_TRUE(Progress(tab)->ItemGauge()->GetLine().StartsWith("The page is not a Google result page. "))
      << Progress(tab)->ItemGauge()->GetLine();
  EXPECT_EQ(Rows(tab), 0u);
  // Nothing to look up, and a file that lists nothing.
  EXPECT_TRUE(tab->GetResults()->GetItemUrl(0, 0).empty());
  // With no rows, the lookups at (0, 0) give an empty URL and id 0, and WriteAll2Html still
  // returns true.
  EXPECT_EQ(tab->GetResults()->GetItemID(0, 0), 0u);
  EXPECT_TRUE(tab->WriteAll2Html());
}

TEST_F(GoogleTabTest, SaveAndOpenGiveTheSameOptionsAndFilters) {
  MakeFrame();
  vxGoogleMain* tab = NewTab<vxGoogleMain>(vxID_NEWGOOGLE);
  ASSERT_NE(tab, nullptr);
  vxGooglePanel1* panel = Panel(tab);
  panel->GetIncludes()->SetValue("pony fic");
  panel->GetExcludes()->SetValue("clop");
  panel->GetSite()->SetValue("example.org");
  // Index 19 is the entry the reopened tab must show as German.
  panel->GetLanguage()->SetSelection(19);
  panel->GetDFE()->GetUrlEditor()->GetExcludeBox()->SetValue("*.bad.org/*\n");
  panel->GetDFE()->GetMainEditor()->GetTextBox()->SetValue("love");
  const std::string path = TempPath() + "/g.vss";
  AnswerFileDialog(path);
  SendMenu(vxID_SAVESEARCHAS);
  ASSERT_TRUE(FileExists(path));
  const wxString name = tab->GetSearchName();
  SendMenu(vxID_CLOSETAB);
  // No pages remain, so the search opened next becomes page 0.
  ASSERT_EQ(frame->GetNotebook()->GetPageCount(), 0u);

  AnswerFileDialog(path);
  SendMenu(vxID_OPEN);
  auto* opened = dynamic_cast<vxGoogleMain*>(CurrentPage());
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(frame->GetNotebook()->GetPageText(0), "Google Search: " + name);
  vxGooglePanel1* again = Panel(opened);
  EXPECT_EQ(again->GetIncludes()->GetValue(), "pony fic");
  EXPECT_EQ(again->GetExcludes()->GetValue(), "clop");
  EXPECT_EQ(again->GetAlternates()->GetValue(), "");
  EXPECT_EQ(again->GetSite()->GetValue(), "example.org");
  EXPECT_EQ(again->GetLanguage()->GetStringSelection(), "German");
  EXPECT_EQ(again->GetDFE()->GetUrlEditor()->GetExcludeBox()->GetValue(), "*.bad.org/*\n");
  EXPECT_EQ(again->GetDFE()->GetMainEditor()->GetTextBox()->GetValue(), "love");
  EXPECT_EQ(opened->GetSearchPointer()->GetDefaultMap()->GetCount(), 2u);

  // A language the table does not know shows (and runs) as any language.
  vxGoogleSearch odd;
  // A search is written with a tag absent from the language table. It opens with selection 0, and
  // loading the panel back stores an empty tag.
  ASSERT_TRUE(odd.MakeEmpty());
  odd.SetName("Odd");
  odd.SetLang("lang_xx");
  ASSERT_TRUE(WriteRecord(odd, wxString::FromUTF8(TempPath() + "/odd.vss")));
  AnswerFileDialog(TempPath() + "/odd.vss");
  SendMenu(vxID_OPEN);
  auto* oddtab = dynamic_cast<vxGoogleMain*>(CurrentPage());
  ASSERT_NE(oddtab, nullptr);
  EXPECT_EQ(Panel(oddtab)->GetLanguage()->GetSelection(), 0);
  ASSERT_TRUE(Panel(oddtab)->LoadToObj());
  EXPECT_EQ(oddtab->Grouping()->Google()->GetLangTag(), "");
}

TEST_F(GoogleTabTest, AnInvalidMainExpressionStartsNoRun) {
  MakeFrame();
  vxGoogleMain* tab = NewTab<vxGoogleMain>(vxID_NEWGOOGLE);
  ASSERT_NE(tab, nullptr);
  // "(love" leaves a bracket unclosed, so Start is refused with "Expression Not Valid".
  Panel(tab)->GetDFE()->GetMainEditor()->GetTextBox()->SetValue("(love");
  SendCommand(Progress(tab)->StartStopButton(), vxID_PP_STARTSTOP, wxEVT_BUTTON);
  PumpEvents();
  ASSERT_GE(rec.Count(), 1u);
  EXPECT_EQ(rec.Messages()[0].caption, "Expression Not Valid");
  EXPECT_EQ(Progress(tab)->GetStatus(), vxp_NOTSTARTED);
  EXPECT_FALSE(tab->RunActive());
  EXPECT_EQ(tab->GetSearchPointer()->GetDefaultMap()->GetItem(defexprname), nullptr);
}

}  // namespace
}  // namespace vxtest
