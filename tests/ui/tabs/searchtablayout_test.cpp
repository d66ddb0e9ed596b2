// The FFN and AO3 search tabs in a small window, with categories, grown
// past the height at which their categories editor takes its vertical
// layout and to full size, and shrunk back: GTK says nothing about any of
// it, and in the small window every label that does not fit is cut with its
// whole text in the tooltip.
// A suite of its own: scripts/wm_startup_test.sh runs it once more under a
// window manager, which tells a window's new size before GTK lays it out.
#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/notebook.h>
#include <wx/weakref.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ui/vorlixframe.h"
#include "editors/ui/categoryeditors.h"
#include "ffnframetest.h"
#include "sites/ao3/ao3catdata.h"
#include "sites/ao3/ao3con.h"
#include "sites/ao3/ao3filters.h"
#include "sites/ao3/ao3search.h"
#include "sites/catalog/genpickdata.h"
#include "support/ao3catpages.h"
#include "support/gtklog.h"
#include "support/guiwait.h"
#include "support/layoutcheck.h"
#include "tabs/ui/searchgrouping.h"
#include "tabs/ui/searchtab.h"

namespace vxtest {

// Both sites' catalogues ready, so either tab opens.
class SearchTabLayoutTest : public FFNFrameTest {
 protected:
  void SetUp() override {
    FFNFrameTest::SetUp();
    RegisterAO3FilterKinds();
    RegisterAO3SearchKind();
    ao3con::SetupLists();
    ao3_catdata::ao3_catmanager =
        std::make_shared<vxGenCatManager>(ao3_catdata::aname, ao3_catdata::holder_name);
  }
  void TearDown() override {
    FFNFrameTest::TearDown();
    ao3_catdata::ao3_catmanager.reset();
  }
  void LoadCatalogues() {
    LoadCatalogue();
    vxGen_CatHolderPtr fresh = ao3_catdata::ao3_catmanager->StartNew();
    ASSERT_TRUE(fresh);
    std::unique_ptr<vxGenSection> anime = ao3cattest::SectionOf("Anime & Manga", {"Naruto", "Bleach"});
    ASSERT_TRUE(fresh->AddSection(anime));
    ASSERT_TRUE(ao3_catdata::ao3_catmanager->NewDone());
  }
};

// Each category has a page in the editor's notebook, which the vertical
// layout makes short: laid out at the horizontal layout's size, its check
// box and buttons were squeezed below what GTK can draw.
TEST_F(SearchTabLayoutTest, TheSearchTabsLayOutInASmallWindowWithoutAWordFromGtk) {
  struct Kind {
    const char* name;
    int command;
  };
  ASSERT_NO_FATAL_FAILURE(LoadCatalogues());
  MakeFrame();
  for (const Kind& kind : {Kind{"FFN", vxID_NEWFFN}, Kind{"AO3", vxID_NEWAO3}}) {
    for (const wxSize size : {wxSize(700, 760), wxSize(560, 640)}) {
      SCOPED_TRACE(std::string(kind.name) + " at " + testing::PrintToString(size.x) + "x" +
                   testing::PrintToString(size.y));
      ToolkitLogRecorder gtk;
      frame->SetSize(size);
      PumpEvents();
      wxWeakRef<vxMainSearchGroup> tab = NewTabBy<vxMainSearchGroup>(kind.command);
      ASSERT_TRUE(tab);
      auto* grouping = dynamic_cast<vxSearchGrouping*>(tab->GetSearchGroup());
      ASSERT_NE(grouping, nullptr);
      vxMainCategoriesEditor* categories = grouping->GetCategoriesEditor();
      for (const char* name : {"First", "Second", "Third"}) {
        rec.QueueText(name);
        SendCommand(categories->GetAddButton(), vxID_CAT_ADD, wxEVT_BUTTON);
      }
      // The categories page, shown.
      grouping->GetNotebook()->SetSelection(grouping->GetNotebook()->FindPage(categories->GetParent()));
      CrampedWindows(frame);  // shows every page in turn
      // Labels that do not fit are cut with their whole text in the tooltip.
      wxWindow* book = frame->GetNotebook();
      ASSERT_TRUE(WaitFor([&] { return wxWindowDC(book).GetSize().x == book->GetSize().x; }));
      EXPECT_EQ(CutLabelsWithoutTip(frame), std::vector<std::string>());
      // A window manager gives the windows their size after the frame's.
      const wxSize full = wxGetClientDisplayRect().GetSize();
      SqueezeWatch squeezes(frame);
      for (const wxSize to : {wxSize(1100, 1000), size, wxSize(size.x, 710), wxSize(size.x, 690), size, full, size}) {
        frame->SetSize(to);
        EXPECT_TRUE(WaitFor([&] { return categories->IsVertical() == (to.y > 699); })) << to.x << "x" << to.y;
        CrampedWindows(frame);
      }
      EXPECT_EQ(squeezes.Squeezed(), std::vector<std::string>());
      EXPECT_EQ(gtk.Messages(), std::vector<std::string>());
      SendCommand(frame, vxID_CLOSETAB);
      ASSERT_TRUE(WaitFor([&] { return !tab; }));
    }
  }
}

}  // namespace vxtest
