// The update tab: its pages, its sizes, reading *.vsr files through the
// main frame, the search slots, and whole updates against the loopback
// FFN site.
#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/filepicker.h>
#include <wx/gauge.h>
#include <wx/textctrl.h>
#include <wx/menu.h>
#include <wx/notebook.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ui/vorlixframe.h"
#include "core/ficmark.h"
#include "core/recordio.h"
#include "core/ui/widgets.h"
#include "core/utils.h"
#include "editors/ui/exprpanels.h"
#include "editors/ui/categoryeditors.h"
#include "editors/ui/filtermapeditor.h"
#include "ffnupdate/ffnbundle.h"
#include "ffnupdate/ui/updatepanel.h"
#include "ffnupdate/ui/updatetab.h"
#include "filters/categories.h"
#include "filters/exprfilter.h"
#include "filters/filtermap.h"
#include "filters/makefilter.h"
#include "updatetabtest.h"
#include "search/ui/resultdisplay.h"
#include "sites/ffn/ffncatholder.h"
#include "sites/ffn/ffncatmanager.h"
#include "sites/ffn/ffnfilters.h"
#include "sites/ffn/ffnhost.h"
#include "sites/ffn/ffnrescoll.h"
#include "sites/ffn/ffnsearch.h"
#include "sites/ffn/ui/ffnresultdisplay.h"
#include "support/ffncatpages.h"
#include "support/freshprocess.h"
#include "support/loopback_server.h"
#include "support/quicktimings.h"
#include "tabs/ui/ffnpanels.h"
#include "tabs/ui/ffnsearchtab.h"

namespace vxtest {
namespace {

// Tabs over a search kept in memory; no phase runs.
class UpdatePagesTest : public UpdateTabTest {
 protected:
  // The installed starter reports success without doing any work, so no load, run or merge phase
  // actually starts while these tabs exist; the starter it replaces is kept in previous.
  void SetUp() override {
    UpdateTabTest::SetUp();
    previous = vxUpDMainpanel::SetPhaseStarter([](vxUpDMainpanel&, unsigned) { return true; });
  }
  // The base tear-down runs first, and only then is the saved starter put back so later tests see
  // the one that was there before.
  void TearDown() override {
    UpdateTabTest::TearDown();
    vxUpDMainpanel::SetPhaseStarter(previous);
  }
  // A tab over a search named "Saved", with a local filter and two result
  // categories when asked.
  vxUpdateTopLevel* MakeTab(bool filters, bool categories) {
    // Every tab keeps the search and results it borrows until tear-down.
    searches.push_back(std::make_unique<vxFFNSearch>(ffn_catorganizer::main_manager->GetHolder(), 0));
    // The search lives in searches and the results in results for the whole test, because the
    // bundle below only borrows them.
    vxFFNSearch* search = searches.back().get();
    search->MakeEmpty();
    search->SetName("Saved");
    search->GetCategories()->SetUseDefault(true);
    if (filters) {
      auto* filter = new vxExpressionFilter();
      filter->SetName("mine");
      // at receives the position the map reports for the new filter; the test only checks that
      // adding succeeded.
      size_t at = 0;
      EXPECT_TRUE(search->GetLocalMap()->AddFilter(filter, at));
    }
    if (categories) {
      search->GetCategories()->AddNewCategory("Lab");
      search->GetCategories()->AddNewCategory("Love");
    }
    results.push_back(std::make_unique<vxFFNResColl>(search));
    auto bundle = std::make_unique<vxFFN_UpdateBundle>();
    // The bundle borrows the search and its results, dated today, and the tab takes ownership of
    // the bundle.
    bundle->Borrow(search, results.back().get(), wxDateTime::Today());
    // The tab is parented to the frame's notebook and then registered with PageLoad as an update
    // page titled with the search name.
    auto* tab = new vxUpdateTopLevel(frame->GetNotebook(), std::move(bundle), wxID_ANY, "vxUpdateDisplay");
    EXPECT_TRUE(frame->PageLoad(tab, vxt_FFNUPDATE, tab->GetSearchName()));
    return tab;
  }
  // Page titles are collected in notebook order, so the comparison also checks the order of the
  // pages.
  static std::vector<wxString> Titles(const vxUpdateTopLevel* tab) {
    std::vector<wxString> out;
    for (size_t i = 0; i < tab->GetNotebook()->GetPageCount(); ++i) out.push_back(tab->GetNotebook()->GetPageText(i));
    return out;
  }
  // Returns the minimum height of the first wxGauge among the item gauge's children, or -1 when
  // there is none, which fails any check against 10 or 20.
  static int BarHeight(vxUpdateTopLevel* tab) {
    vxLabeledGauge* gauge = tab->GetDisplay()->GetControlPanel()->GetBars(true)->ItemGauge();
    for (wxWindow* child : gauge->GetChildren())
      if (auto* bar = dynamic_cast<wxGauge*>(child)) return bar->GetMinSize().GetHeight();
    return -1;
  }

  // The phase starter installed before SetUp, restored in TearDown.
  vxUpDMainpanel::PhaseStarter previous;
  std::vector<std::unique_ptr<vxFFNSearch>> searches;
  std::vector<std::unique_ptr<vxFFNResColl>> results;
};

// The two always-present pages come first; the filters page is added only with a local filter, and
// the categories page only with categories, after the filters page when both exist.
TEST_F(UpdatePagesTest, ThePageSetFollowsFiltersAndCategories) {
  LoadCatalogue();
  MakeFrame();
  struct Case {
    bool filters, categories;
    std::vector<wxString> titles;
  };
  const Case cases[] = {
      {false, false, {"Saved Results", "Saved Search Data"}},
      {true, false, {"Saved Results", "Saved Search Data", "Saved Custom Filters"}},
      {false, true, {"Saved Results", "Saved Search Data", "Saved Categories"}},
      {true, true, {"Saved Results", "Saved Search Data", "Saved Custom Filters", "Saved Categories"}},
  };
  // Each case builds a fresh tab and closes it at the end, so the page index 0 and the registered
  // count of 1 refer to this tab alone.
  for (const Case& c : cases) {
    vxUpdateTopLevel* tab = MakeTab(c.filters, c.categories);
    EXPECT_EQ(Titles(tab), c.titles) << c.filters << c.categories;
    EXPECT_EQ(tab->GetNotebook()->GetSelection(), 0);
    EXPECT_NE(wxWindow::FindWindowByName("vxUpDMainpanel", tab), nullptr);
    EXPECT_NE(wxWindow::FindWindowByName("vxFFNUpd_Panel2", tab), nullptr);
    if (c.filters) {
      EXPECT_TRUE(tab->GetFiltersPage()->IsReadOnly());
    }
    if (c.categories) {
      EXPECT_NE(wxWindow::FindWindowByName("vxMainCategoriesEditor", tab), nullptr);
    }
    // The search data page shows the search and edits none of it.
    vxFFNUpd_Panel2* data = tab->GetSearchDataPage();
    EXPECT_EQ(data->GetNameEditor()->TryGetName(), "Saved");
    EXPECT_FALSE(data->GetOptions()->GetRating()->IsEnabled());
    EXPECT_FALSE(data->GetFilterDisplay()->GetAuthor()->GetTextBox()->IsEnabled());
    EXPECT_EQ(frame->Tracker().GetType(0), vxt_FFNUPDATE);
    EXPECT_EQ(ffn_catorganizer::main_manager->GetRegisteredCount(), 1u);
    // An updater tab is never saved as a search, and writes only when ready.
    EXPECT_FALSE(Enabled(vxID_SAVESEARCH));
    EXPECT_FALSE(Enabled(vxID_SAVESEARCHAS));
    EXPECT_FALSE(Enabled(vxID_WRITEALL));
    // Events are pumped after the close command so that queued work runs before the page and
    // registration counts drop back to zero.
    SendCommand(frame, vxID_CLOSETAB);
    PumpEvents();
    EXPECT_EQ(frame->GetNotebook()->GetPageCount(), 0u);
    EXPECT_EQ(ffn_catorganizer::main_manager->GetRegisteredCount(), 0u);
  }
}

// With the width held at 1000: a height of 999 keeps the categories horizontal with 10-pixel bars,
// 1000 turns them vertical with 20-pixel bars, 949 makes the control panel compact and 950 does
// not.
TEST_F(UpdatePagesTest, HeightThresholdsChooseTheLayouts) {
  LoadCatalogue();
  MakeFrame();
  vxUpdateTopLevel* tab = MakeTab(false, true);
  vxMainCategoriesEditor* cats = tab->GetCategoriesPage();
  vxUpDMainpanel* panel = tab->GetDisplay()->GetControlPanel();
  tab->WindowResized(1000, 999);
  EXPECT_FALSE(cats->IsVertical());
  EXPECT_EQ(BarHeight(tab), 10);
  tab->WindowResized(1000, 1000);
  EXPECT_TRUE(cats->IsVertical());
  EXPECT_EQ(BarHeight(tab), 20);
  EXPECT_FALSE(panel->IsCompact());
  tab->WindowResized(1000, 949);
  EXPECT_TRUE(panel->IsCompact());
  tab->WindowResized(1000, 950);
  EXPECT_FALSE(panel->IsCompact());

  // Without a categories page the bars keep their height.
  vxUpdateTopLevel* plain = MakeTab(false, false);
  // A tab without categories keeps whatever bar height it started with, whether the height is well
  // below or well above the thresholds.
  const int height = BarHeight(plain);
  plain->WindowResized(1000, 700);
  EXPECT_EQ(BarHeight(plain), height);
  plain->WindowResized(1000, 1200);
  EXPECT_EQ(BarHeight(plain), height);
}

TEST_F(UpdatePagesTest, APickedOutputFolderIsWhereTheNextOutputGoes) {
  LoadCatalogue();
  MakeFrame();
  vxUpdateTopLevel* tab = MakeTab(false, false);
  const std::string folder = TempPath() + "/out";
  ASSERT_TRUE(wxFileName::Mkdir(wxString::FromUTF8(folder)));
  vxDirPicker* picker = tab->GetSearchDataPage()->GetDirPicker();
  picker->GetPicker()->SetPath(wxString::FromUTF8(folder));
  // The picker-changed event is built and processed by hand so that the page's handler runs and
  // stores the folder as the search's base directory.
  wxFileDirPickerEvent picked(wxEVT_DIRPICKER_CHANGED, picker->GetPicker(), picker->GetPicker()->GetId(),
                              wxString::FromUTF8(folder));
  picker->GetPicker()->GetEventHandler()->ProcessEvent(picked);
  EXPECT_EQ(searches.back()->GetCategories()->GetBaseDir(), wxString::FromUTF8(folder));
  // Renaming on the page changes neither the tab's title nor the saved name.
  tab->GetSearchDataPage()->GetNameEditor()->SetNameValue("Other");
  EXPECT_EQ(tab->GetSearchName(), "Saved");
  EXPECT_EQ(frame->GetNotebook()->GetPageText(0), "Saved");
}

// The file is written while the catalogue is loaded, so the only thing wrong when it is read is
// the empty manager installed afterwards.
TEST_F(UpdateTabTest, AFileWithoutAUsableCatalogueIsRefusedWithoutATab) {
  LoadCatalogue();
  // A saved result written against the catalogue...
  vxFFNSearch search(ffn_catorganizer::main_manager->GetHolder(), 0);
  search.MakeEmpty();
  search.SetName("Saved");
  vxFFNResColl results(&search);
  vxFFN_UpdateBundle bundle;
  bundle.Borrow(&search, &results, wxDateTime::Today());
  const std::string path = TempPath() + "/x.vsr";
  wxString error;
  ASSERT_TRUE(vxWriteBundle(bundle, wxString::FromUTF8(path), error)) << error;
  // ... opened with none loaded.
  ffn_catorganizer::main_manager = std::make_unique<vxFFN_CatManager>();
  MakeFrame();
  EXPECT_EQ(OpenSaved(path), nullptr);
  // Exactly one message is recorded, with the read-failure caption and some explanatory text, and
  // no page is added.
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Messages()[0].caption, "Reading from file failed!");
  EXPECT_FALSE(rec.Messages()[0].text.empty());
  EXPECT_EQ(frame->GetNotebook()->GetPageCount(), 0u);

  // A file that is not there.
  rec.Clear();
  EXPECT_EQ(OpenSaved(TempPath() + "/none.vsr"), nullptr);
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Messages()[0].caption, "File Error!");
}

}  // namespace
}  // namespace vxtest
