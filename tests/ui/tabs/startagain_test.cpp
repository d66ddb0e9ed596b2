// Start after every end of the FFN, AO3 and FIM searches: done, failed on a
// refusal and halted by Stop, Start comes back once the run's thread has
// exited, and pressed at that moment it starts a new run that completes.
#include <gtest/gtest.h>

#include <wx/checklst.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/ui/vorlixframe.h"
#include "core/ficmark.h"
#include "core/globalsettings.h"
#include "core/htmlparse.h"
#include "ffnframetest.h"
#include "filters/makefilter.h"
#include "net/ui/progresspanels.h"
#include "search/ui/resultdisplay.h"
#include "sites/ao3/ao3catdata.h"
#include "sites/ao3/ao3con.h"
#include "sites/ao3/ao3filters.h"
#include "sites/ao3/ao3search.h"
#include "sites/catalog/ui/gencatpicker.h"
#include "sites/ffn/ffnhost.h"
#include "sites/ffn/ui/ffncatpicker.h"
#include "sites/fim/fimhost.h"
#include "sites/fim/fimsearch.h"
#include "support/ao3catpages.h"
#include "support/ffncatpages.h"
#include "support/freshprocess.h"
#include "support/guiwait.h"
#include "support/layoutcheck.h"
#include "support/loopback_server.h"
#include "support/quicktimings.h"
#include "support/tempdir.h"
#include "support/startagain.h"
#include "tabs/ui/ao3panels.h"
#include "tabs/ui/ao3searchtab.h"
#include "tabs/ui/ffnpanels.h"
#include "tabs/ui/ffnsearchtab.h"
#include "tabs/ui/fimsearchtab.h"

namespace gs = globalsettings;

namespace vxtest {
namespace {

// The FFN search of one picked category, Bleach: its listing pages.
class FFNStartAgainTest : public FFNFrameTest {
 protected:
  // A member rather than a local, so it is built before the test body and destroyed after it,
  // covering every run the test starts.
  QuickFetchTimings quick;
};

// If ffnsite::FFNBase() does not equal the loopback server's base URL, the test hands itself to
// RunAgainFresh with VORLIX_FFN_BASE named, then returns, so the fresh process's result stands for
// this test.
TEST_F(FFNStartAgainTest, StartAfterEveryEndStartsANewRun) {
  LoopbackServer& site = ffncattest::FFNSite();
  if (ffnsite::FFNBase() != wxString(site.BaseUrl())) {
    EXPECT_TRUE(RunAgainFresh("FFNStartAgainTest.StartAfterEveryEndStartsANewRun", {"VORLIX_FFN_BASE"}));
    return;
  }
  // The listing is kept in a local because the same body is both served at the category path and
  // passed, with that path, to ExpectStartAfterEveryEnd.
  const std::string listing = ffncattest::Fixture("listing_bleach.html");
  site.ServeBody("/anime/Bleach/", listing);
  LoadCatalogue();
  MakeFrame();
  auto* tab = NewTabBy<vxFFNMain>(vxID_NEWFFN);
  ASSERT_NE(tab, nullptr);
  wxCheckListBox* list =
      tab->Grouping()->GetPanel1()->GetSearchPanel()->GetPicker()->SectionPicker()->CategoryList();
  // FindString with true matches case-sensitively; wxNOT_FOUND means the loaded catalogue has no
  // Bleach row, and the assertion stops the test before a bad row is toggled.
  const int row = list->FindString("Bleach", true);
  ASSERT_NE(row, wxNOT_FOUND);
  ToggleCheck(list, static_cast<unsigned>(row));
  // The lambda captures the tab pointer by value, so the helper can poll RunActive without holding
  // any reference to the test body's locals.
  ExpectStartAfterEveryEnd(site, "/anime/Bleach/", listing, tab->GetResultArea()->GetProgressPanel(),
                           [tab] { return tab->RunActive(); });
}

// The AO3 search of one picked fandom: one page of 20 works.
class AO3StartAgainTest : public FrameTabTest {
 protected:
  // Every AO3 test in the process uses the one server returned by ao3cattest::AO3Site(); the
  // fixture only forwards to it.
  static LoopbackServer& Site() { return ao3cattest::AO3Site(); }
  // Each global that TearDown resets is made here, so every test starts with a new fic-mark store
  // and a new AO3 category manager.
  void SetUp() override {
    FrameTabTest::SetUp();
    gs::LoadAllSettings();
    RegisterAO3FilterKinds();
    filterglobals::LoadStrings();
    RegisterAO3SearchKind();
    ao3con::SetupLists();
    ao3cattest::LoadEntities();
    ficm::data = std::make_unique<vxFicMarkGroupStore>();
    ao3_catdata::ao3_catmanager = std::make_shared<vxGenCatManager>(ao3_catdata::aname, ao3_catdata::holder_name);
  }
  // The frame is destroyed before the category manager, the mark store and the global directories
  // are reset, and the base TearDown runs last, which reverses SetUp's order.
  void TearDown() override {
    DestroyFrame();
    ao3_catdata::ao3_catmanager.reset();
    ficm::data.reset();
    gs::globaldirs.reset();
    FrameTabTest::TearDown();
  }

  QuickFetchTimings quick;
};

TEST_F(AO3StartAgainTest, StartAfterEveryEndStartsANewRun) {
  const wxString base = Site().BaseUrl();  // sets the base before it is read
  // If the AO3 base already in use differs from the server's URL, the test reruns in a fresh
  // process with VORLIX_AO3_BASE passed on.
  if (ao3con::AO3Base() != base) {
    EXPECT_TRUE(RunAgainFresh("AO3StartAgainTest.StartAfterEveryEndStartsANewRun", {"VORLIX_AO3_BASE"}));
    return;
  }
  // A catalogue of one fandom; its links are made with the base.
  vxGen_CatHolderPtr fresh = ao3_catdata::ao3_catmanager->StartNew();
  // Each step of building the catalogue is asserted, so a catalogue that fails to build stops the
  // test before the frame exists.
  ASSERT_TRUE(fresh);
  std::unique_ptr<vxGenSection> anime = ao3cattest::SectionOf("Anime & Manga", {"Naruto"});
  ASSERT_TRUE(fresh->AddSection(anime));
  ASSERT_TRUE(ao3_catdata::ao3_catmanager->NewDone());
  std::string listing = ReadFileBytes(FixturePath("ao3/works_p1.html"));
  // The heading is rewritten to "1 - 20 of 20", so the listing claims a single page of 20 works.
  // If the fixture lacked the heading, find would return npos and replace would throw
  // std::out_of_range.
  const std::string heading = "21 - 40 of 1,234 Works in";
  listing.replace(listing.find(heading), heading.size(), "1 - 20 of 20 Works in");
  Site().ServeBody("/works", listing);
  MakeFrame();
  auto* tab = NewTabBy<vxAO3Main>(vxID_NEWAO3);
  ASSERT_NE(tab, nullptr);
  vx_Gen_CatPicker* picker = tab->Grouping()->GetPanel1()->GetSearchPanel()->GetPicker();
  // Row 0 is the catalogue's only section, Anime & Manga, and category row 0 is its only fandom,
  // Naruto.
  SelectRow(picker->Twin()->SectionList(), 0);
  ToggleCheck(picker->Twin()->CategoryList(), 0);
  ExpectStartAfterEveryEnd(Site(), "/works", listing, tab->GetResultArea()->GetProgressPanel(),
                           [tab] { return tab->RunActive(); });
}

// The FIM search: its compact listing, then the full one.
class FIMStartAgainTest : public FrameTabTest {
 protected:
  // Entity loading is asserted, so a missing html_entities.dat ends setup before the first global
  // directory is pointed at TempPath.
  void SetUp() override {
    FrameTabTest::SetUp();
    gs::LoadAllSettings();
    filterglobals::LoadStrings();
    RegisterFIMSearchKind();
    ficm::data = std::make_unique<vxFicMarkGroupStore>();
    ASSERT_TRUE(CopyDataFile("html_entities.dat"));
    ASSERT_TRUE(htmlparse::LoadEntities());
    (*gs::globaldirs)[0] = wxString::FromUTF8(TempPath());
  }
  void TearDown() override {
    DestroyFrame();
    ficm::data.reset();
    gs::globaldirs.reset();
    FrameTabTest::TearDown();
  }

  // Each FIM test owns its own server, unlike the shared FFN and AO3 sites; its URL is written to
  // VORLIX_FIM_BASE before the base is compared.
  LoopbackServer server;
  QuickFetchTimings quick;
};

TEST_F(FIMStartAgainTest, StartAfterEveryEndStartsANewRun) {
  // setenv with overwrite 1 replaces any earlier value. If fimsite::FIMBase() still differs, the
  // test is rerun fresh with the variable passed on.
  setenv("VORLIX_FIM_BASE", server.BaseUrl().c_str(), 1);
  if (fimsite::FIMBase() != wxString(server.BaseUrl())) {
    EXPECT_TRUE(RunAgainFresh("FIMStartAgainTest.StartAfterEveryEndStartsANewRun", {"VORLIX_FIM_BASE"}));
    return;
  }
  const std::string compact = "/stories?&view_mode=2&order=latest";
  const std::string page = ReadFileBytes(FixturePath("fim/compact_59.html"));
  std::string full = ReadFileBytes(FixturePath("fim/listing_p1.html"));
  // "Found 1,234" becomes "Found 10", so the full listing served beside the compact one reports 10
  // stories.
  const std::string found = "Found <b>1,234</b>";
  full.replace(full.find(found), found.size(), "Found <b>10</b>");
  server.ServeBody(compact, page);
  server.ServeBody("/stories?&view_mode=0&order=latest", full);
  MakeFrame();
  auto* tab = NewTabBy<vxFIMMain>(vxID_NEWFIM);
  ASSERT_NE(tab, nullptr);
  ExpectStartAfterEveryEnd(server, compact, page, tab->GetResultArea()->GetProgressPanel(),
                           [tab] { return tab->RunActive(); });
}

}  // namespace
}  // namespace vxtest
