// The FIM group search tab in the main frame: a new tab's defaults, the
// range checks, a run against the loopback server with the ignore marks,
// saving and opening the search, and a Start that must not run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <wx/notebook.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "editors/ui/exprpanels.h"
#include "editors/ui/rangetageditors.h"
#include "filters/basefilter.h"
#include "filters/filtermap.h"
#include "filters/valuefilters.h"
#include "net/ui/progresspanels.h"
#include "search/ui/popupmenus.h"
#include "sites/fim/fimgrouplist.h"
#include "sites/fim/fimgroupsearch.h"
#include "sites/fim/fimhost.h"
#include "sitetabhost.h"
#include "support/fimgrouppages.h"
#include "support/freshprocess.h"
#include "support/guiwait.h"
#include "support/layoutcheck.h"
#include "support/loopback_server.h"
#include "support/quicktimings.h"
#include "tabs/ui/fimgrouptab.h"

namespace vxtest {
namespace {

class FIMGroupTabTest : public SiteTabTest {
 protected:
  // Same rule as the group-end fixture: false means the FIM base in use is not this server, and
  // the test must rerun fresh.
  bool UseServer() {
    setenv("VORLIX_FIM_BASE", server.BaseUrl().c_str(), 1);
    return fimsite::FIMBase() == wxString(server.BaseUrl());
  }
  vxFIMGroupPanel1* Panel(vxFIMGroupMain* tab) const { return tab->Grouping()->GetPanel1(); }
  // Writes only the spin controls; the values reach nothing until CheckInputs or LoadToObj reads
  // them.
  void SetRange(vxFIMGroupMain* tab, bool first, int minimum, int maximum) {
    Panel(tab)->GetRange(first)->GetMinCtrl()->SetValue(minimum);
    Panel(tab)->GetRange(first)->GetMaxCtrl()->SetValue(maximum);
  }
  // Targets in the order the server received them, so the fetch order can be compared exactly.
  std::vector<std::string> Targets() const {
    std::vector<std::string> out;
    for (const auto& r : server.Requests()) out.push_back(r.target);
    return out;
  }

  LoopbackServer server;
  QuickFetchTimings quick;
};

TEST_F(FIMGroupTabTest, ANewTabShowsItsDefaults) {
  MakeFrame();
  vxFIMGroupMain* tab = NewTab<vxFIMGroupMain>(vxID_FIMGROUPS);
  ASSERT_NE(tab, nullptr);
  // The first tab opened in a fresh frame carries number 0 in its title.
  EXPECT_EQ(frame->GetNotebook()->GetPageText(0), "FIM Group Search 0");
  EXPECT_NE(wxWindow::FindWindowByName("vxFIMGroupSearchGrp", tab), nullptr);
  EXPECT_NE(wxWindow::FindWindowByName("vxFIMGroupPanel1", tab), nullptr);
  vxFIMGroupPanel1* panel = Panel(tab);
  EXPECT_EQ(panel->GetRange(true)->GetMinCtrl()->GetValue(), 1);
  EXPECT_EQ(panel->GetRange(true)->GetMaxCtrl()->GetValue(), 2200);
  EXPECT_EQ(panel->GetRange(false)->GetMinCtrl()->GetValue(), 197100);
  EXPECT_EQ(panel->GetRange(false)->GetMaxCtrl()->GetValue(), 210000);
  EXPECT_EQ(panel->GetDFE()->GetStoryCount()->GetMaxCtrl()->GetValue(), 0);
  // A new search's categories take TempPath as their base directory.
  EXPECT_EQ(tab->GetSearchPointer()->GetCategories()->GetBaseDir(), wxString::FromUTF8(TempPath()));
  EXPECT_EQ(tab->GetPopupMenu()->GetLabelText(vxID_PM_MARKIGNORE), "Mark as Ignore");
  EXPECT_EQ(tab->GetPopupMenu()->GetLabelText(vxID_PM_UNMARK), "Remove Ignore");
}

// At the frame's size both ranges and the Main Filter's buttons, like every
// other control of the Main page, lie within what the page shows.
TEST_F(FIMGroupTabTest, EveryControlOfTheMainPageIsInViewWithoutSidewaysScrolling) {
  MakeFrame();
  frame->SetSize(1000, 750);  // the frame's first size
  // SetSize may take effect later, so the test waits for the new size before adding the tab.
  ASSERT_TRUE(WaitFor([&] { return frame->GetSize() == wxSize(1000, 750); }));
  vxFIMGroupMain* tab = NewTab<vxFIMGroupMain>(vxID_FIMGROUPS);
  ASSERT_NE(tab, nullptr);
  wxNotebook* pages = tab->Grouping()->GetNotebook();
  ASSERT_EQ(pages->GetPageText(0), "Main");
  // The Main page is selected first, so it is the page shown when its controls are measured.
  pages->SetSelection(0);
  EXPECT_THAT(BeyondVisibleWidth(pages->GetPage(0)), ::testing::IsEmpty());
}

TEST_F(FIMGroupTabTest, RangeChecksCorrectWithOneMessage) {
  MakeFrame();
  vxFIMGroupMain* tab = NewTab<vxFIMGroupMain>(vxID_FIMGROUPS);
  ASSERT_NE(tab, nullptr);
  // The messages are compared whole, so these pieces must match the panel's text character for
  // character.
  const std::string tail = "\nIndexes will be changes to fit this.";
  const std::string high = "The highest index must be less than300000";
  struct Case {
    bool first;
    int min, max;
    unsigned long outmin, outmax;
    std::vector<std::string> texts;  // the messages shown, in order
  };
  // Examples: {true, 0, 400000} corrects both bounds in one message joined by "Also,", giving
  // 1..299999. {true, 10, 5} first shows "Invalid numbers", then the zero message, and gives 1 and
  // 0. {false, 0, 500} switches the second range off, giving 0..0, while {false, 0, 0} is already
  // off and shows nothing.
  const Case cases[] = {
      {true, 0, 10, 1, 10, {"The lowest index must be greater than zero." + tail}},
      {true, 0, 400000, 1, 299999, {"The lowest index must be greater than zero.\nAlso, " + high + tail}},
      {true, 5, 400000, 5, 299999, {high + tail}},
      {true, 3, 7, 3, 7, {}},
      {true, 10, 5, 1, 0, {"Invalid numbers", "The lowest index must be greater than zero." + tail}},
      {false, 0, 500, 0, 0, {"If the low index is 0, the second range is not used." + tail}},
      {false, 0, 0, 0, 0, {}},
      {false, 7, 300000, 7, 299999, {high + tail}},
  };
  for (const Case& c : cases) {
    rec.Clear();
    SetRange(tab, c.first, c.min, c.max);
    // Both outputs start at 99, so a bound CheckInputs never wrote would show up as 99.
    unsigned long minimum = 99, maximum = 99;
    // True exactly when nothing had to be corrected.
    EXPECT_EQ(Panel(tab)->CheckInputs(c.first, minimum, maximum), c.texts.empty()) << c.min << ".." << c.max;
    EXPECT_EQ(minimum, c.outmin) << c.min << ".." << c.max;
    EXPECT_EQ(maximum, c.outmax) << c.min << ".." << c.max;
    // ASSERT rather than EXPECT, so a wrong count stops the loop before Messages() is indexed past
    // its end.
    ASSERT_EQ(rec.Count(), c.texts.size()) << c.min << ".." << c.max;
    for (size_t i = 0; i < c.texts.size(); ++i) EXPECT_EQ(rec.Messages()[i].text, c.texts[i]);
    if (!c.texts.empty()) {
      // Only the last message's caption is checked; every correcting case expects the same
      // caption.
      const std::string caption = rec.Messages().back().caption;
      EXPECT_EQ(caption, "Group Index bounds are out of range!");
    }
  }
  // Into the search: a refused first range leaves it as it was; a second
  // range from 0 is switched off.
  vxFIMGroupSearch* search = tab->Grouping()->Groups();
  // The first range 10..5 is refused, so LoadToObj still returns true, and the search keeps its
  // earlier first range, 1..2200.
  SetRange(tab, true, 10, 5);
  SetRange(tab, false, 0, 500);
  rec.Clear();
  ASSERT_TRUE(Panel(tab)->LoadToObj());
  EXPECT_EQ(search->GetMinGroup(true), 1u);
  EXPECT_EQ(search->GetMaxGroup(true), 2200u);
  EXPECT_TRUE(search->NoSecond());
}

TEST_F(FIMGroupTabTest, RunAndMarkALaterGroupAsIgnored) {
  if (!UseServer()) {
    EXPECT_TRUE(RunAgainFresh("FIMGroupTabTest.RunAndMarkALaterGroupAsIgnored", {"VORLIX_FIM_BASE"}));
    return;
  }
  // Group 3 does not parse; the others do.
  server.ServeBody("/group/3/", "<html><!--Content--><p>gone</p><!--Footer--></html>");
  // Ranges 3..5 and 10..11 make five groups. Group 3 cannot be parsed, yet the run ends DONE and
  // shows four rows.
  for (unsigned long id : {4, 5, 10, 11}) server.ServeBody("/group/" + std::to_string(id) + "/", fimgrouptest::GroupPage(id).utf8_string());
  MakeFrame();
  vxFIMGroupMain* tab = NewTab<vxFIMGroupMain>(vxID_FIMGROUPS);
  ASSERT_NE(tab, nullptr);
  ASSERT_TRUE(tab->Grouping()->Groups()->SetLimits(true, 3, 5));
  ASSERT_TRUE(tab->Grouping()->Groups()->SetLimits(false, 10, 11));
  ASSERT_TRUE(tab->Grouping()->ReloadPanel1());
  ASSERT_TRUE(RunTab(tab));
  EXPECT_EQ(tab->GetResultArea()->GetProgressPanel()->GetStatus(), vxp_DONE);
  // One request per group, the first range before the second, in ascending order.
  EXPECT_EQ(Targets(), (std::vector<std::string>{"/group/3/", "/group/4/", "/group/5/", "/group/10/", "/group/11/"}));
  ASSERT_TRUE(WaitFor([&] { return Rows(tab) == 4; })) << Rows(tab);

  // A group's row is found by its best-stories link under the FIM base.
  const wxString url = fimsite::FIMBase() + "/group/10/best-stories";
  const long row = RowOf(tab, url);
  ASSERT_GE(row, 0);
  ASSERT_TRUE(RightClick(tab, row));
  // The command acts on the row RightClick selected; afterwards only group 10's item has discard
  // set.
  tab->GetPopupMenu()->SendEvent(vxID_PM_MARKIGNORE);
  PumpEvents();
  EXPECT_TRUE(RowColour(tab, row, "FFE0E0"));
  auto* list = static_cast<vxFIMGroupCollection*>(tab->GetResults()->CollectionAt(0));
  ASSERT_NE(list, nullptr);
  for (unsigned i = 0; i < list->GetCount(); ++i)
    EXPECT_EQ(list->ItemAt(i)->discard, list->ItemAt(i)->GetID() == 10) << list->ItemAt(i)->GetID();

  ASSERT_TRUE(RightClick(tab, row));
  // Remove Ignore clears discard on every item, and the row's colour returns to FFFFFF.
  tab->GetPopupMenu()->SendEvent(vxID_PM_UNMARK);
  PumpEvents();
  EXPECT_TRUE(RowColour(tab, row, "FFFFFF"));
  for (unsigned i = 0; i < list->GetCount(); ++i) EXPECT_FALSE(list->ItemAt(i)->discard);

  SendMenu(vxID_WRITEALL);
  // After Write All, the file GetFullPath(32) names must not be empty.
  EXPECT_FALSE(ReadFileBytes(tab->GetSearchPointer()->GetCategories()->GetFullPath(32).utf8_string()).empty());
}

TEST_F(FIMGroupTabTest, SaveAndOpenGiveTheSameRangesAndFilters) {
  MakeFrame();
  vxFIMGroupMain* tab = NewTab<vxFIMGroupMain>(vxID_FIMGROUPS);
  ASSERT_NE(tab, nullptr);
  SetRange(tab, true, 30, 40);
  SetRange(tab, false, 0, 0);
  vxMinMaxUPanel* stories = Panel(tab)->GetDFE()->GetStoryCount();
  stories->GetMinCtrl()->SetValue(5);
  stories->GetMaxCtrl()->SetValue(500);
  Panel(tab)->GetDFE()->GetMainEditor()->GetTextBox()->SetValue("pony");
  const std::string path = TempPath() + "/f.vss";
  // Each menu command that asks for a file is preceded by AnswerFileDialog with the path to give
  // it.
  AnswerFileDialog(path);
  SendMenu(vxID_SAVESEARCHAS);
  ASSERT_TRUE(FileExists(path));
  const wxString name = tab->GetSearchName();
  // The story-count filter is looked up by its default name and must be of the FIM group type.
  auto* saved = dynamic_cast<vxMinMaxUFilter*>(tab->GetSearchPointer()->GetDefaultMap()->GetItem(FIMGroupStoryCountName()));
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->GetTypeID(), "FIMGroupSCFilter");
  EXPECT_EQ(FIMGroupStoryCountName(), "Default " + fimsite::FIM_SITENAME + " Group Story Count Filter");
  // Closing the tab first leaves the reopened search as notebook page 0.
  SendMenu(vxID_CLOSETAB);

  AnswerFileDialog(path);
  SendMenu(vxID_OPEN);
  auto* opened = dynamic_cast<vxFIMGroupMain*>(CurrentPage());
  ASSERT_NE(opened, nullptr);
  // A reopened tab is titled with the site name and the saved search's name instead of a number.
  EXPECT_EQ(frame->GetNotebook()->GetPageText(0), "Fimfiction Group Search: " + name);
  EXPECT_EQ(Panel(opened)->GetRange(true)->GetMinCtrl()->GetValue(), 30);
  EXPECT_EQ(Panel(opened)->GetRange(true)->GetMaxCtrl()->GetValue(), 40);
  EXPECT_EQ(Panel(opened)->GetRange(false)->GetMaxCtrl()->GetValue(), 0);
  EXPECT_TRUE(opened->Grouping()->Groups()->NoSecond());
  EXPECT_EQ(Panel(opened)->GetDFE()->GetStoryCount()->GetMinCtrl()->GetValue(), 5);
  EXPECT_EQ(Panel(opened)->GetDFE()->GetStoryCount()->GetMaxCtrl()->GetValue(), 500);
  EXPECT_EQ(Panel(opened)->GetDFE()->GetMainEditor()->GetTextBox()->GetValue(), "pony");
  // Two default filters are expected: the main expression and the story count set above.
  EXPECT_EQ(opened->GetSearchPointer()->GetDefaultMap()->GetCount(), 2u);
}

TEST_F(FIMGroupTabTest, AnInvalidMainExpressionStartsNoRun) {
  MakeFrame();
  vxFIMGroupMain* tab = NewTab<vxFIMGroupMain>(vxID_FIMGROUPS);
  ASSERT_NE(tab, nullptr);
  // "pony &" leaves the operator without a right side, so the main expression fails its check.
  Panel(tab)->GetDFE()->GetMainEditor()->GetTextBox()->SetValue("pony &");
  vxProgressPanelBase* progress = tab->GetResultArea()->GetProgressPanel();
  SendCommand(progress->StartStopButton(), vxID_PP_STARTSTOP, wxEVT_BUTTON);
  PumpEvents();
  ASSERT_GE(rec.Count(), 1u);
  EXPECT_EQ(rec.Messages()[0].caption, "Expression Not Valid");
  // The check fails before anything is stored: the status stays NOTSTARTED, and neither default
  // filter is in the map.
  EXPECT_EQ(progress->GetStatus(), vxp_NOTSTARTED);
  EXPECT_FALSE(tab->RunActive());
  EXPECT_EQ(tab->GetSearchPointer()->GetDefaultMap()->GetItem(defexprname), nullptr);
  EXPECT_EQ(tab->GetSearchPointer()->GetDefaultMap()->GetItem(FIMGroupStoryCountName()), nullptr);
}

}  // namespace
}  // namespace vxtest
