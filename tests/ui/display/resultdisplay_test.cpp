/*
 * Drives the HTML result display with the events a search run queues, using a recording panel in
 * place of the search tab and hooks that catch popup menus and browser launches instead of showing
 * or opening them. Each test places a display and popup menu with Place, sets up the category
 * pages, then posts category headers and result pages and waits for the count label to change,
 * since queued events run only while events are pumped. A right-click goes through the popup hook,
 * menu commands are then sent straight to the menu, and the tab records the item commands the
 * display posts with their source block and item index. Row colours are checked by searching a
 * row's HTML for its background attribute.
 */
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "filters/categories.h"
#include "net/threadevent.h"
#include "search/resultevents.h"
#include "search/ui/popupmenus.h"
#include "search/ui/resultdisplay.h"
#include "sites/ffn/ffncategory.h"
#include "sites/ffn/ffnsearch.h"
#include "sites/ffn/ui/ffnresultdisplay.h"
#include "support/guiwait.h"
#include "support/resultclicks.h"
#include "support/msgrecorder.h"

namespace {

// Category mark bits: a unit with bit i set shows on category page i, and a unit with no bit set
// goes to the Default page, as the row counts in PagesFillCategoryByCategory show.
const uint32_t C0 = 1u << 0, C1 = 1u << 1;

// The search tab's stand-in: records the item commands the menu posts.
class RecordingTab : public wxPanel {
 public:
  // One recorded item command: its event type, the int it carried, and the source block and item
  // index from its vxItemRef payload.
  struct Posted {
    wxEventType type;
    int value;
    unsigned long block;
    unsigned long item;
  };
  std::vector<Posted> posted;

  explicit RecordingTab(wxWindow* parent) : wxPanel(parent) {
    // Binds the five item commands the popup menus post; any other event type is not recorded.
    for (wxEventType type : {vx_FICMARK_EVENT, vx_RMENU_DOWNLFIC_EVENT, vx_RMENU_APPTXTFIL_EVENT,
                             vx_FICDISCARD_EVENT, vx_RMENU_EXLUDEURL_EVENT})
      Bind(wxEventTypeTag<wxCommandEvent>(type), &RecordingTab::OnItem, this);
  }

 private:
  void OnItem(wxCommandEvent& event) {
    // A recorded command must carry a vxItemRef payload; the ASSERT leaves this handler without
    // recording when it does not.
    const vxItemRef* ref = vxPayloadOf<vxItemRef>(event);
    ASSERT_NE(ref, nullptr);
    posted.push_back({event.GetEventType(), event.GetInt(), ref->first, ref->second});
  }
};

// A frame that owns a result display and the tab that gets its commands,
// fed with the events a run would queue.
class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The popup hook only stores the menu, so a right-click returns at once; RightClick waits on
    // this list growing.
    previous_shower_ = vxHtmlResultCollection::SetPopupShower(
        [this](wxWindow*, wxMenu* menu) { shown_.push_back(menu); });
    // Launches are recorded and reported as successful, so no browser is started.
    previous_launcher_ = vxSetBrowserLauncher([this](const wxString& url) {
      launched_.push_back(url.utf8_string());
      return true;
    });
    // A fixed 900 x 700 frame gives the display room to lay out visible rows for the click helper.
    frame_ = new wxFrame(nullptr, wxID_ANY, "result display host", wxDefaultPosition,
                         wxSize(900, 700));
    tab_ = new RecordingTab(frame_);
  }
  void TearDown() override {
    // menu_ comes from Place and is deleted by the fixture, not by the display.
    delete menu_;
    if (frame_) {
      frame_->Destroy();
      // Destroy defers the deletion; the weak reference clears once the frame is really gone.
      vxtest::WaitFor([&] { return !frame_; });
    }
    // The previous hooks are put back only after the frame is gone.
    vxHtmlResultCollection::SetPopupShower(previous_shower_);
    vxSetBrowserLauncher(previous_launcher_);
  }

  // Tests call this before SetupViewers; Show and Layout give the rows real positions for
  // RightClickRow.
  template <typename Display>
  void Place(Display* display, vxPopupMenu* menu) {
    display_ = display;
    menu_ = menu;
    display_->SetPopupMenu(menu_);
    // The display takes all spare height; the recording tab sits below it at its own size.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(display_, 1, wxEXPAND);
    sizer->Add(tab_, 0);
    frame_->SetSizer(sizer);
    frame_->Show();
    frame_->Layout();
  }

  static vxResultUnit* Unit(unsigned long id, uint32_t marks, const wxString& url = "") {
    return new vxResultUnit(
        marks, url.empty() ? wxString::Format("https://example.net/s/%lu/1/", id) : url,
        wxString::Format("Story %lu", id),
        wxString::Format("<table bgcolor=\"#FFFFFF\"><tr><td>Story %lu</td></tr></table>", id),
        id);
  }

  template <typename T>
  void Post(wxEventType type, int value, T payload, const wxString& text = "") {
    // Each result event carries vxID_RESULTEVENTS and a moved payload; AddPendingEvent queues a
    // copy, so nothing changes until events are pumped, which the WaitFor calls do.
    vxPayloadEvent<T> event(type, vxID_RESULTEVENTS, std::move(payload));
    event.SetInt(value);
    event.SetString(text);
    display_->GetEventHandler()->AddPendingEvent(event);
  }
  // The header goes as the payload and the category name as the event string.
  void PostCategory(const wxString& name, const wxString& header) {
    Post(vx_RESLISTBOX_NEWCAT_EVENT, 0, header, name);
  }
  // items is the page size that feeds the "out of" count in header rows; units are the results
  // found on that page.
  void PostPage(int items, std::initializer_list<vxResultUnit*> units) {
    Post(vx_RESORG_PAGEDONE_EVENT, items, vxResultUnitVectorPtr(new vxResultUnitVector(units)));
  }

  // Static text children in child order; the first is the result count label, and update mode adds
  // three more after it.
  std::vector<std::string> Labels() const {
    std::vector<std::string> out;
    for (wxWindow* child : display_->GetChildren())
      if (auto* label = dynamic_cast<wxStaticText*>(child)) out.push_back(label->GetLabel().utf8_string());
    return out;
  }
  std::string ResultLabel() const { return Labels().at(0); }
  // The display's notebook is found by its window name.
  wxNotebook* Notebook() const {
    return dynamic_cast<wxNotebook*>(display_->FindWindow("notebook"));
  }

  // Right-clicks row n of page rcat and waits for the menu.
  void RightClick(unsigned long rcat, unsigned long row) {
    // The count is taken first so the wait sees this click's menu and not an earlier one.
    size_t before = shown_.size();
    ASSERT_TRUE(vxtest::RightClickRow(display_, rcat, row)) << "row " << row << " is not visible";
    ASSERT_TRUE(vxtest::WaitFor([&] { return shown_.size() > before; }));
  }

  // A row counts as that colour when its HTML holds bgcolor="# followed by the given hex digits.
  bool Colour(unsigned long rcat, unsigned long row, const char* colour) const {
    return display_->GetHTML(rcat, row).Find(wxString("bgcolor=\"#") + colour) != wxNOT_FOUND;
  }

  // Weak, so TearDown can tell when the destroyed frame is gone.
  wxWeakRef<wxFrame> frame_;
  RecordingTab* tab_ = nullptr;
  vxHtmlResultCollection* display_ = nullptr;
  vxPopupMenu* menu_ = nullptr;
  std::vector<wxMenu*> shown_;
  std::vector<std::string> launched_;
  vxHtmlResultCollection::PopupShower previous_shower_;
  vxBrowserLauncher previous_launcher_;
};

// A search with the default category and "Fluff" and "Angst".
class BaseDisplayTest : public DisplayTest {
 protected:
  // With the default category on, the notebook gets Default, Fluff and Angst pages.
  void SetUp() override {
    DisplayTest::SetUp();
    categories_.AddNewCategory("Fluff");
    categories_.AddNewCategory("Angst");
    categories_.SetUseDefault(true);
    // The FFN popup menu sends its item commands to tab_.
    Place(new vxHtmlResultCollection_Base(he_BLOCKS, frame_, wxID_ANY), new vxFFNPopupMenu(tab_));
    ASSERT_TRUE(display_->SetupViewers(&categories_));
  }
  // Source A: 3 results on a page of 25, then a page of 25 without any.
  // Source B: its first page failed. Source C: one result on a page of 10.
  void RunScript() {
    PostCategory("A", "<b>A</b> : ");
    // Story 1 goes to Fluff, story 2 to Fluff and Angst, story 3 to Default.
    PostPage(25, {Unit(1, C0), Unit(2, C0 | C1), Unit(3, 0)});
    ASSERT_TRUE(vxtest::WaitFor([&] { return ResultLabel() == "3 Results"; }));
    // A second page of 25 with no results, so A's headers now count out of 50.
    Post(vx_PARSER_ITEMSDONE_EVENT, 25, nullptr);
    // B gets a header but no page, as when its first page failed, so it gets no result list of its
    // own.
    PostCategory("B", "<b>B</b> : ");
    PostCategory("C", "<b>C</b> : ");
    PostPage(10, {Unit(4, C1)});
    ASSERT_TRUE(vxtest::WaitFor([&] { return ResultLabel() == "4 Results"; }));
  }
  vxCategories categories_;
};

TEST_F(BaseDisplayTest, PagesFillCategoryByCategory) {
  // Before any page arrives the label reads No Results.
  EXPECT_EQ(ResultLabel(), "No Results");
  wxNotebook* book = Notebook();
  ASSERT_EQ(book->GetPageCount(), 3u);
  EXPECT_EQ(book->GetPageText(0), "Default");
  EXPECT_EQ(book->GetPageText(1), "Fluff");
  EXPECT_EQ(book->GetPageText(2), "Angst");
  // The Default page is addressed as index 32 and the others by their place among the added
  // categories.
  unsigned long expected[] = {32, 0, 1};
  for (int i = 0; i < 3; ++i) {
    book->SetSelection(i);
    EXPECT_EQ(display_->SelectedIndex(), expected[i]);
  }
  EXPECT_TRUE(display_->CheckRCounts(true, 2));
  EXPECT_FALSE(display_->CheckRCounts(false, 2));

  // Fluff: A header, stories 1 and 2. Angst: A header, story 2, C header, story 4. Default: A
  // header, story 3.
  RunScript();
  // Header row plus results per source category with results there.
  EXPECT_EQ(display_->GetViewer(0)->GetItemCount(), 3u);
  EXPECT_EQ(display_->GetViewer(1)->GetItemCount(), 4u);
  EXPECT_EQ(display_->GetViewer(32)->GetItemCount(), 2u);
  // A has 2 results on Fluff out of 25 + 25 = 50 items, so 2 / 50 = 4.00%; C has 1 / 10 = 10.00%.
  EXPECT_EQ(display_->GetHTML(0, 0), "<b>A</b> : 2 items out of 50 (4.00%) found");
  EXPECT_EQ(display_->GetHTML(1, 2), "<b>C</b> : 1 items out of 10 (10.00%) found");
  EXPECT_TRUE(display_->GetHTML(1, 3).StartsWith("<font size=-2>[[0]]</font> <table"));
  EXPECT_EQ(display_->GetURL(1, 3), "https://example.net/s/4/1/");

  // Each call returns false when repeated, and the pages stay as the first call left them.
  ASSERT_TRUE(display_->ClearViewers());
  EXPECT_FALSE(display_->ClearViewers());
  EXPECT_EQ(ResultLabel(), "No Results");
  EXPECT_EQ(book->GetPageCount(), 0u);
  ASSERT_TRUE(display_->SetupViewers(&categories_));
  EXPECT_FALSE(display_->SetupViewers(&categories_));
  EXPECT_EQ(book->GetPageCount(), 3u);
}

TEST_F(BaseDisplayTest, MarkRecoloursEveryPageAndPostsTheClickedStory) {
  RunScript();
  // Story 2 stands on "Fluff" (row 2) and "Angst" (row 1).
  RightClick(0, 2);
  ASSERT_EQ(shown_.back(), menu_);
  EXPECT_TRUE(menu_->IsEnabled(vxID_PM_MARKREAD));
  // Marking recolours the story on every page that shows it, not only the clicked row; story 1
  // stays white.
  menu_->SendEvent(vxID_PM_MARKREAD);
  EXPECT_TRUE(Colour(0, 2, "E0FFE0"));
  EXPECT_TRUE(Colour(1, 1, "E0FFE0"));
  EXPECT_TRUE(Colour(0, 1, "FFFFFF"));
  ASSERT_TRUE(vxtest::WaitFor([&] { return tab_->posted.size() == 1; }));
  EXPECT_EQ(tab_->posted[0].type, vx_FICMARK_EVENT);
  // Value 1 for Read, with block 0 for source A and item 1 for A's second result.
  EXPECT_EQ(tab_->posted[0].value, 1);
  EXPECT_EQ(tab_->posted[0].block, 0u);
  EXPECT_EQ(tab_->posted[0].item, 1u);

  struct Case {
    int id;
    int mark;
    const char* colour;
  } cases[] = {{vxID_PM_MARKINTEREST, 3, "E0E0FF"},
               {vxID_PM_MARKIGNORE, 2, "FFE0E0"},
               {vxID_PM_MARKDOWNLOADED, 4, "FFFFD0"},
               {vxID_PM_UNMARK, 0, "FFFFFF"}};
  for (const Case& c : cases) {
    // Angst row 1 is the same story, so Fluff row 2 changes with it and the item stays 1.
    RightClick(1, 1);
    menu_->SendEvent(c.id);
    EXPECT_TRUE(Colour(0, 2, c.colour)) << c.colour;
    EXPECT_TRUE(Colour(1, 1, c.colour)) << c.colour;
    ASSERT_TRUE(vxtest::WaitFor([&] { return tab_->posted.back().value == c.mark; }));
    EXPECT_EQ(tab_->posted.back().item, 1u);
  }
}

TEST_F(BaseDisplayTest, CommandsAfterAFailedCategoryHitItsOwnResultList) {
  RunScript();
  // Story 4 came from C; B never got a result list, so C's list is the second.
  RightClick(1, 3);
  menu_->SendEvent(vxID_PM_DOWNLOAD);
  ASSERT_TRUE(vxtest::WaitFor([&] { return tab_->posted.size() == 1; }));
  EXPECT_EQ(tab_->posted[0].type, vx_RMENU_DOWNLFIC_EVENT);
  // Item 0, since story 4 is C's first result.
  EXPECT_EQ(tab_->posted[0].block, 1u);
  EXPECT_EQ(tab_->posted[0].item, 0u);
  // A second click replaces the first click's indexes.
  RightClick(32, 1);
  // Default row 1 is story 3, A's third result: block 0, item 2.
  menu_->SendEvent(vxID_PM_APPENDTEXT);
  ASSERT_TRUE(vxtest::WaitFor([&] { return tab_->posted.size() == 2; }));
  EXPECT_EQ(tab_->posted[1].type, vx_RMENU_APPTXTFIL_EVENT);
  EXPECT_EQ(tab_->posted[1].block, 0u);
  EXPECT_EQ(tab_->posted[1].item, 2u);
}

TEST_F(BaseDisplayTest, HeaderRowsDisableTheItemCommands) {
  RunScript();
  // Kept so the header row can be shown unchanged afterwards.
  wxString header = display_->GetHTML(0, 0);
  RightClick(0, 0);
  for (int id : {vxID_PM_OPENURL, vxID_PM_APPENDTEXT, vxID_PM_DOWNLOAD, vxID_PM_MARKREAD,
                 vxID_PM_MARKINTEREST, vxID_PM_MARKIGNORE, vxID_PM_MARKDOWNLOADED, vxID_PM_UNMARK})
    EXPECT_FALSE(menu_->IsEnabled(id)) << id;
  // Even when a command gets through, nothing is posted or changed.
  menu_->SendEvent(vxID_PM_MARKREAD);
  menu_->SendEvent(vxID_PM_DOWNLOAD);
  menu_->SendEvent(vxID_PM_OPENURL);
  vxtest::PumpEvents();
  EXPECT_TRUE(tab_->posted.empty());
  EXPECT_TRUE(launched_.empty());
  EXPECT_EQ(display_->GetHTML(0, 0), header);
  // A result row turns them on again.
  RightClick(0, 1);
  EXPECT_TRUE(menu_->IsEnabled(vxID_PM_DOWNLOAD));
}

TEST_F(BaseDisplayTest, OnlyWebAddressesOpenInTheBrowser) {
  vxtest::MessageRecorder messages;
  PostCategory("A", "");
  // Only the http and https addresses, in any letter case, reach the launcher; the file and
  // javascript ones each give a message box instead.
  PostPage(4, {Unit(1, C0, "https://example.net/s/1/1/"), Unit(2, C0, "HTTP://example.net/s/2"),
               Unit(3, C0, "file:///etc/passwd"), Unit(4, C0, "javascript:alert(1)")});
  ASSERT_TRUE(vxtest::WaitFor([&] { return ResultLabel() == "4 Results"; }));
  // Rows 1 to 4 follow the header row, one per unit in posting order.
  for (unsigned long row = 1; row <= 4; ++row) {
    RightClick(0, row);
    menu_->SendEvent(vxID_PM_OPENURL);
  }
  EXPECT_EQ(launched_, (std::vector<std::string>{"https://example.net/s/1/1/",
                                                 "HTTP://example.net/s/2"}));
  ASSERT_EQ(messages.Count(), 2u);
  // The box names the refused address.
  EXPECT_NE(messages.Messages()[0].text.find("file:///etc/passwd"), std::string::npos);
}

TEST_F(BaseDisplayTest, WheelScrollsWholeRowsOnly) {
  PostCategory("A", "");
  auto* units = new vxResultUnitVector;
  // 200 stories on one page give enough rows to scroll.
  for (unsigned long i = 0; i < 200; ++i) units->push_back(Unit(i, C0));
  Post(vx_RESORG_PAGEDONE_EVENT, 200, vxResultUnitVectorPtr(units));
  ASSERT_TRUE(vxtest::WaitFor([&] { return ResultLabel() == "200 Results"; }));
  vxHtmlResultViewer* page = display_->GetViewer(0);
  // Notebook page 1 is the first added category, the viewer these C0 stories fill.
  Notebook()->SetSelection(1);
  vxtest::PumpEvents();
  auto wheel = [&](int rotation) {
    wxMouseEvent event(wxEVT_MOUSEWHEEL);
    event.m_wheelRotation = rotation;
    event.m_wheelDelta = 120;
    event.SetEventObject(page);
    page->GetEventHandler()->ProcessEvent(event);
  };
  // With a wheel delta of 120, -60 is half a notch and moves nothing, -240 is two notches down to
  // row 2, and +120 one notch back to row 1.
  wheel(-60);
  EXPECT_EQ(page->GetVisibleRowsBegin(), 0u);
  wheel(-240);
  EXPECT_EQ(page->GetVisibleRowsBegin(), 2u);
  wheel(120);
  EXPECT_EQ(page->GetVisibleRowsBegin(), 1u);
  // New rows keep the user's place.
  PostPage(1, {Unit(500, C0)});
  ASSERT_TRUE(vxtest::WaitFor([&] { return ResultLabel() == "201 Results"; }));
  EXPECT_EQ(page->GetVisibleRowsBegin(), 1u);
}

TEST_F(DisplayTest, SearchWithoutDefaultMapsPagesToCategories) {
  vxCategories categories;
  categories.AddNewCategory("only");
  // he_NONE with no default category: the only page is index 0, and the two stories fill it with
  // no header row, so it holds 2 items.
  Place(new vxHtmlResultCollection_Base(he_NONE, frame_, wxID_ANY), new vxPopupMenu(tab_));
  ASSERT_TRUE(display_->SetupViewers(&categories));
  EXPECT_EQ(Notebook()->GetPageText(0), "only");
  EXPECT_EQ(display_->SelectedIndex(), 0u);
  PostCategory("all", "");
  PostPage(10, {Unit(1, C0), Unit(2, C0)});
  ASSERT_TRUE(vxtest::WaitFor([&] { return ResultLabel() == "2 Results"; }));
  EXPECT_EQ(display_->GetViewer(0)->GetItemCount(), 2u);
}

TEST_F(DisplayTest, GroupIgnoreAndExcludeMenus) {
  vxCategories categories;
  categories.SetUseDefault(true);
  // Default page only, so the unmarked stories land on index 32 after the group's header row.
  Place(new vxHtmlResultCollection_Base(he_BLOCKS, frame_, wxID_ANY), new vxFIMGPopupMenu(tab_));
  ASSERT_TRUE(display_->SetupViewers(&categories));
  PostCategory("groups", "");
  PostPage(2, {Unit(1, 0), Unit(2, 0)});
  ASSERT_TRUE(vxtest::WaitFor([&] { return ResultLabel() == "2 Results"; }));
  // The group menu relabels the ignore commands.
  EXPECT_EQ(menu_->GetLabelText(vxID_PM_MARKIGNORE), "Mark as Ignore");
  EXPECT_EQ(menu_->GetLabelText(vxID_PM_UNMARK), "Remove Ignore");
  // Row 2 is story 2 (item 1); ignore then unignore post vx_FICDISCARD_EVENT with 1 and then 0.
  RightClick(32, 2);
  menu_->SendEvent(vxID_PM_MARKIGNORE);
  EXPECT_TRUE(Colour(32, 2, "FFE0E0"));
  menu_->SendEvent(vxID_PM_UNMARK);
  EXPECT_TRUE(Colour(32, 2, "FFFFFF"));
  ASSERT_TRUE(vxtest::WaitFor([&] { return tab_->posted.size() == 2; }));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(tab_->posted[i].type, vx_FICDISCARD_EVENT);
    EXPECT_EQ(tab_->posted[i].value, 1 - i);
    EXPECT_EQ(tab_->posted[i].item, 1u);
  }

  // A second menu on the stack is swapped in for the exclude command.
  vxGooxPopupMenu google(tab_);
  display_->SetPopupMenu(&google);
  // Row 1 is story 1, so the exclude command carries item 0.
  RightClick(32, 1);
  ASSERT_EQ(shown_.back(), &google);
  EXPECT_EQ(google.GetLabelText(vxID_PM_EXCLUDEURL), "Add the url to the exclude list...");
  google.SendEvent(vxID_PM_EXCLUDEURL);
  ASSERT_TRUE(vxtest::WaitFor([&] { return tab_->posted.size() == 3; }));
  EXPECT_EQ(tab_->posted[2].type, vx_RMENU_EXLUDEURL_EVENT);
  EXPECT_EQ(tab_->posted[2].item, 0u);
  // Points the display back at menu_ before the stack menu is destroyed at the end of the test.
  display_->SetPopupMenu(menu_);
}

// Entries are compared by position, so the table's order is the menu's order.
TEST_F(DisplayTest, StoryMenuItemsInOrder) {
  struct Item {
    int id;
    const char* label;
    const char* help;
  } expected[] = {
      {vxID_PM_OPENURL, "Open the url in a browser...", "Open the url in the default browser."},
      {wxID_SEPARATOR, "", ""},
      {vxID_PM_APPENDTEXT, "Append Text to filter...",
       "Edit the text to add to the expression filter"},
      {vxID_PM_DOWNLOAD, "Download the fic...", "Shows a download dialog for the fanfic."},
      {vxID_PM_MARKREAD, "Mark as Read",
       "Marks the fic as being read, changing the background color"},
      {vxID_PM_MARKINTEREST, "Mark as Interesting",
       "Marks the fic as being interesting, changing the background color"},
      {vxID_PM_MARKIGNORE, "Mark as Ignore",
       "Marks the fic as to be ignored, changing the background color"},
      {vxID_PM_MARKDOWNLOADED, "Mark as Downloaded",
       "Marks the fic as downloaded, changing the background color"},
      {vxID_PM_UNMARK, "Remove any Fic Mark", "Removes any fic mark"},
  };
  vxFFNPopupMenu menu(tab_);
  const wxMenuItemList& items = menu.GetMenuItems();
  // The menu holds exactly the nine entries listed, separator included.
  ASSERT_EQ(items.GetCount(), sizeof(expected) / sizeof(expected[0]));
  size_t i = 0;
  for (const wxMenuItem* item : items) {
    const Item& e = expected[i++];
    if (e.id == wxID_SEPARATOR) {
      EXPECT_TRUE(item->IsSeparator());
      continue;
    }
    EXPECT_EQ(item->GetId(), e.id) << e.label;
    EXPECT_EQ(item->GetItemLabelText(), e.label);
    EXPECT_EQ(item->GetHelp(), e.help);
  }
}

// FFN: old results, then the saved-results updater's insert mode.
TEST_F(DisplayTest, FFNUpdateModeCountsNewUpdatedAndMissing) {
  vxCategories categories;
  categories.AddNewCategory("All");
  vxFFNSCategory first, second;
  // The same id, 6400, is passed to the display and to the update events posted below.
  auto* ffn = new vxHtmlResultCollection_FFN(frame_, 6400);
  Place(ffn, new vxFFNPopupMenu(tab_));
  ASSERT_TRUE(display_->SetupViewers(&categories));
  auto category = [&](vxFFNSCategory* cat, const wxString& header) {
    // FFN category headers carry a category reference as payload, with the header text as the
    // event string.
    Post(vx_RESLISTBOX_NEWCAT_EVENT, 0, MakeCategoryRef(nullptr, cat), header);
  };
  category(&first, "First : ");
  PostPage(25, {Unit(1, C0), Unit(2, C0)});
  // Stored categories without results come in a bundle.
  vxFFNSCategory empty;
  auto* bundle = new vxBulk_EmptyCatInfo;
  // The bundle adds no row to the page but takes block 1, so Second's results come from block 2.
  bundle->AddCat(MakeCategoryRef(nullptr, &empty), "Empty : ", 12);
  Post(vx_RESLISTBOX_BULKECAT_EVENT, 0, std::unique_ptr<vxBulk_EmptyCatInfo>(bundle));
  category(&second, "Second : ");
  PostPage(25, {Unit(3, C0)});
  ASSERT_TRUE(vxtest::WaitFor([&] { return ResultLabel() == "3 Results"; }));
  // Only the count label exists before update mode.
  EXPECT_EQ(Labels().size(), 1u);
  // Rows: First header, stories 1 and 2, Second header, story 3.
  EXPECT_EQ(ffn->GetViewer(0)->GetItemCount(), 5u);
  RightClick(0, 4);
  menu_->SendEvent(vxID_PM_DOWNLOAD);
  ASSERT_TRUE(vxtest::WaitFor([&] { return tab_->posted.size() == 1; }));
  EXPECT_EQ(tab_->posted[0].block, 2u);

  // Insert mode adds the new, updated and missing labels, each starting at zero.
  wxCommandEvent insert(vx_UPDATE_INSERT_SIG, vxID_RESULTEVENTS);
  insert.SetInt(1);
  ffn->GetEventHandler()->AddPendingEvent(insert);
  ASSERT_TRUE(vxtest::WaitFor([&] { return Labels().size() == 4; }));
  EXPECT_EQ(Labels(), (std::vector<std::string>{"3 Results", "No New Results",
                                                "No Updated Items", "No Missing Items"}));
  category(&first, "First : ");
  // Story 7 goes in as row 1 under First's header, ahead of the older results, and counts as new
  // while the main count stays 3.
  PostPage(25, {Unit(7, C0)});
  ASSERT_TRUE(vxtest::WaitFor([&] { return Labels()[1] == "1 New Results"; }));
  EXPECT_EQ(ResultLabel(), "3 Results");
  EXPECT_EQ(ffn->GetViewer(0)->GetItemCount(), 6u);
  EXPECT_TRUE(ffn->GetHTML(0, 1).Contains("Story 7"));

  // Names the category the following updated-fic events belong to.
  vxFFNCategoryEvent next(vx_UPDATE_NEXTCAT_SIG, 6400, MakeCategoryRef(nullptr, &first));
  ffn->GetEventHandler()->AddPendingEvent(next);
  auto updated = [&](unsigned long id, int outcome) {
    vxUpdatedFicEvent event(vx_UPDATE_UPDATE_FIC, 6400,
                            std::make_unique<vxResultUnit>(C0, "u", "n", "<p bgcolor=\"#FFFFFF\">renewed</p>", id));
    event.SetInt(outcome);
    ffn->GetEventHandler()->AddPendingEvent(event);
  };
  // Outcome 0 replaces story 1's HTML, now row 2 after story 7, and counts one update.
  updated(1, 0);
  ASSERT_TRUE(vxtest::WaitFor([&] { return Labels()[2] == "1 Updated Items"; }));
  EXPECT_TRUE(ffn->GetHTML(0, 2).Contains("renewed"));
  // Of outcomes 1, 3 and 2 for story 2, only 2 changes a label: missing becomes one while updated
  // stays one.
  updated(2, 1);
  updated(2, 3);
  updated(2, 2);
  ASSERT_TRUE(vxtest::WaitFor([&] { return Labels()[3] == "1 Missing Items"; }));
  EXPECT_EQ(Labels()[2], "1 Updated Items");
}

}  // namespace
