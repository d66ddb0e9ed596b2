/*
 * Tests a widget that sorts the tags of a listing between a main list and state lists (required,
 * alternate, excluded), each state list with an into and an out button. The fixture builds a frame
 * and a listing of five genres, all set to vxts_NONE. Make hands that listing to a categorizer, or
 * a copy on later calls, and handed_ records that ownership has passed. Tests drive the widgets by
 * setting list selections and sending the list and button events by hand. They then check the
 * lists' entries, the listing's values, the compact and stacked button layouts, and swapping in
 * owned or borrowed listings.
 */
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include <string>
#include <vector>

#include "core/ui/tagcategorizer.h"
#include "support/guiwait.h"
#include "support/layoutcheck.h"

namespace {

// Copies a list box's entries in display order as UTF-8 strings, so they can be compared with
// vector literals.
std::vector<std::string> Items(const wxListBox* list) {
  std::vector<std::string> out;
  for (unsigned i = 0; i < list->GetCount(); ++i) out.push_back(list->GetString(i).utf8_string());
  return out;
}

class TagCategorizerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The frame is held by a weak reference, so TearDown can tell when the deferred destroy has
    // really happened.
    frame_ = new wxFrame(nullptr, wxID_ANY, "tags", wxDefaultPosition, wxSize(700, 500));
    // Every genre starts unsorted, so all five sit in the main list until a test moves them.
    for (const char* genre : {"Romance", "Adventure", "Humor", "Angst", "Drama"})
      (*listing_)[genre] = vxts_NONE;
  }
  void TearDown() override {
    if (frame_) {
      frame_->Destroy();
      // Destroy is deferred; WaitFor pumps events until the weak reference clears, so no frame
      // outlives its test.
      vxtest::WaitFor([&] { return !frame_; });
    }
    // Once handed over, the listing is freed by the categorizer or replaced through SetFromSource,
    // so deleting it here as well would free it twice.
    if (!handed_) delete listing_;
  }
  // The categorizer takes the listing; a later one takes a copy.
  vxTagCategorizer* Make(bool alternates) {
    // The first call passes listing_ itself, which tests compare with GetList; a second
    // categorizer in the same test gets its own copy instead.
    vxTagListing* given = handed_ ? new vxTagListing(*listing_) : listing_;
    handed_ = true;
    auto* tags = new vxTagCategorizer(frame_, wxID_ANY, alternates, given, "tagcategorizer");
    // Shown so that sizes and layout take effect before tests read positions.
    frame_->Show();
    return tags;
  }
  // Selects these entries of a list as a user would.
  static void Select(wxListBox* list, std::initializer_list<const char*> names) {
    // Clears the old selection first; each SetSelection then adds one name, so several names give
    // a multiple selection.
    list->DeselectAll();
    for (const char* name : names) list->SetSelection(list->FindString(name));
    // Setting a selection in code sends no wxEVT_LISTBOX, so one is sent by hand to let the
    // categorizer enable or disable its buttons.
    wxCommandEvent event(wxEVT_LISTBOX, list->GetId());
    event.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(event);
  }
  // Sends wxEVT_BUTTON through the button's own handler, as a click would, without needing focus
  // or a running event loop.
  static void Press(wxButton* button) {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
  }

  wxWeakRef<wxFrame> frame_;
  // Filled in SetUp and owned by the fixture until Make hands it over.
  vxTagListing* listing_ = new vxTagListing;
  bool handed_ = false;
  wxLogNull quiet_;  // step lines of the resize handler
};

TEST_F(TagCategorizerTest, TagsMoveIntoAStateListAndBack) {
  vxTagCategorizer* tags = Make(true);
  vxTagCategoryEdit* no = tags->GetStatusList(vxts_EXCLUDED);
  ASSERT_NE(no, nullptr);
  // The first categorizer holds the fixture's listing itself, not a copy.
  EXPECT_EQ(tags->GetList(), listing_);
  // With nothing selected, both buttons of a state list start disabled.
  EXPECT_FALSE(no->GetIntoButton()->IsEnabled());
  EXPECT_FALSE(no->GetOutButton()->IsEnabled());

  Select(tags->GetMainList(), {"Humor", "Angst", "Drama"});
  // A selection in the main list enables the into button of every state list, not only the
  // excluded one.
  EXPECT_TRUE(no->GetIntoButton()->IsEnabled());
  EXPECT_TRUE(tags->GetStatusList(vxts_REQUIRED)->GetIntoButton()->IsEnabled());
  Press(no->GetIntoButton());
  // Both lists show their entries in alphabetical order, and the listing records the new state of
  // each moved tag.
  EXPECT_EQ(Items(tags->GetMainList()), (std::vector<std::string>{"Adventure", "Romance"}));
  EXPECT_EQ(Items(no->GetListBox()), (std::vector<std::string>{"Angst", "Drama", "Humor"}));
  EXPECT_EQ((*listing_)["Angst"], vxts_EXCLUDED);
  EXPECT_EQ((*listing_)["Humor"], vxts_EXCLUDED);
  EXPECT_EQ((*listing_)["Romance"], vxts_NONE);
  EXPECT_FALSE(no->GetIntoButton()->IsEnabled());

  Select(no->GetListBox(), {"Drama"});
  EXPECT_TRUE(no->GetOutButton()->IsEnabled());
  Press(no->GetOutButton());
  EXPECT_FALSE(no->GetOutButton()->IsEnabled());
  EXPECT_EQ((*listing_)["Drama"], vxts_NONE);
  EXPECT_EQ(Items(no->GetListBox()), (std::vector<std::string>{"Angst", "Humor"}));
  // The main list gets "Drama" back only after events are pumped, so the test waits for three
  // entries; the state list is already updated at this point.
  ASSERT_TRUE(vxtest::WaitFor([&] { return tags->GetMainList()->GetCount() == 3; }));
  EXPECT_EQ(Items(tags->GetMainList()),
            (std::vector<std::string>{"Adventure", "Drama", "Romance"}));

  // With the selection gone a button press changes nothing.
  Select(tags->GetMainList(), {"Romance"});
  // No list event follows this deselect, so the presses below must themselves find that nothing is
  // selected.
  tags->GetMainList()->DeselectAll();
  vxTagCategoryEdit* every = tags->GetStatusList(vxts_REQUIRED);
  Press(every->GetIntoButton());
  // The main list still has its three tags and the required list stays empty.
  EXPECT_EQ(tags->GetMainList()->GetCount(), 3u);
  EXPECT_EQ(every->GetListBox()->GetCount(), 0u);
  no->GetListBox()->DeselectAll();
  // "Angst" and "Humor" both stay in the excluded list.
  Press(no->GetOutButton());
  EXPECT_EQ(no->GetListBox()->GetCount(), 2u);
}

TEST_F(TagCategorizerTest, StateListsAndCompactLayout) {
  vxTagCategorizer* plain = Make(false);
  // Without alternates there is no alternate list, and GetStatusList returns nullptr for it.
  EXPECT_EQ(plain->GetStatusList(vxts_ALTERNATE), nullptr);
  std::vector<std::string> captions;
  for (vxTAG_STATUS state : {vxts_REQUIRED, vxts_EXCLUDED}) {
    vxTagCategoryEdit* edit = plain->GetStatusList(state);
    EXPECT_EQ(edit->GetName(), "vxTagCategoryEdit");
    for (wxWindow* child : edit->GetChildren())
      if (auto* text = dynamic_cast<wxStaticText*>(child)) captions.push_back(text->GetLabel().utf8_string());
  }
  // Each state list carries one static caption, in the order required, then excluded.
  EXPECT_EQ(captions, (std::vector<std::string>{"Every tag must match", "No tag must match"}));
  plain->SetSize(600, 200);
  // Two state lists fit in 200 pixels of height without going compact.
  EXPECT_FALSE(plain->GetStatusList(vxts_REQUIRED)->IsCompact());

  vxTagCategorizer* full = Make(true);
  // With three state lists, a height of 274 makes every list compact, with its buttons on one row
  // and into left of out.
  full->SetSize(600, 274);
  for (vxTAG_STATUS state : {vxts_REQUIRED, vxts_ALTERNATE, vxts_EXCLUDED}) {
    vxTagCategoryEdit* edit = full->GetStatusList(state);
    ASSERT_TRUE(edit->IsCompact());
    // Layout is forced so that the button positions match the current mode before they are read.
    edit->Layout();
    // Side by side.
    EXPECT_EQ(edit->GetIntoButton()->GetPosition().y, edit->GetOutButton()->GetPosition().y);
    EXPECT_LT(edit->GetIntoButton()->GetPosition().x, edit->GetOutButton()->GetPosition().x);
  }
  // One pixel more leaves compact mode, and the buttons stack with into above out.
  full->SetSize(600, 275);
  vxTagCategoryEdit* one = full->GetStatusList(vxts_ALTERNATE);
  ASSERT_FALSE(one->IsCompact());
  one->Layout();
  EXPECT_LT(one->GetIntoButton()->GetPosition().y, one->GetOutButton()->GetPosition().y);
  // ToSmallSize(false) returns false here, on a list that is already not compact.
  EXPECT_FALSE(one->ToSmallSize(false));
}

// The ">" and "<" buttons show their labels, stacked and side by side.
TEST_F(TagCategorizerTest, TheArrowButtonsAreAsLargeAsTheirLabelsInEveryLayout) {
  vxTagCategorizer* full = Make(true);
  // Covers the compact height 274, the first stacked height 275 and a roomy 480 for every state
  // list.
  for (int height : {274, 275, 480}) {
    full->SetSize(600, height);
    for (vxTAG_STATUS state : {vxts_REQUIRED, vxts_ALTERNATE, vxts_EXCLUDED}) {
      vxTagCategoryEdit* edit = full->GetStatusList(state);
      edit->Layout();
      // Lets pending size events settle before the button sizes are measured.
      vxtest::PumpEvents();
      for (wxButton* button : {edit->GetIntoButton(), edit->GetOutButton()})
        EXPECT_TRUE(vxtest::FitsItsLabel(button))
            << height << " " << button->GetLabel() << " " << button->GetSize().x << "x" << button->GetSize().y;
    }
  }
}

TEST_F(TagCategorizerTest, SetFromSourceReloadsEveryList) {
  (*listing_)["Angst"] = vxts_REQUIRED;
  (*listing_)["Drama"] = vxts_ALTERNATE;
  // Tags already set in the listing go straight into the matching state lists when the categorizer
  // is built.
  vxTagCategorizer* tags = Make(true);
  EXPECT_EQ(Items(tags->GetStatusList(vxts_REQUIRED)->GetListBox()),
            (std::vector<std::string>{"Angst"}));
  EXPECT_EQ(Items(tags->GetStatusList(vxts_ALTERNATE)->GetListBox()),
            (std::vector<std::string>{"Drama"}));
  // A null source is refused and the current listing stays.
  EXPECT_FALSE(tags->SetFromSource(nullptr));

  auto* fresh = new vxTagListing;
  for (const char* genre : {"Horror", "Angst", "Parody"}) (*fresh)[genre] = vxts_NONE;
  ASSERT_TRUE(tags->SetFromSource(fresh));
  listing_ = nullptr;  // freed by the categorizer
  EXPECT_EQ(tags->GetList(), fresh);
  // The main list is rebuilt from the new listing, sorted, and the state lists are emptied since
  // no tag there has a state.
  EXPECT_EQ(Items(tags->GetMainList()), (std::vector<std::string>{"Angst", "Horror", "Parody"}));
  for (vxTAG_STATUS state : {vxts_REQUIRED, vxts_ALTERNATE, vxts_EXCLUDED})
    EXPECT_EQ(tags->GetStatusList(state)->GetListBox()->GetCount(), 0u);
  // Moves now edit the new listing.
  Select(tags->GetMainList(), {"Parody"});
  Press(tags->GetStatusList(vxts_ALTERNATE)->GetIntoButton());
  // The move writes into the new listing, not the freed one.
  EXPECT_EQ((*fresh)["Parody"], vxts_ALTERNATE);
}

TEST_F(TagCategorizerTest, ABorrowedListingIsEditedInPlaceAndNeverFreed) {
  vxTagCategorizer* tags = Make(false);
  vxTagListing kept;  // a search's own listing, outliving the categorizer's use
  for (const char* genre : {"Horror", "Angst"}) kept[genre] = vxts_NONE;
  // EditInPlace borrows the caller's listing, so moves change kept directly.
  ASSERT_TRUE(tags->EditInPlace(&kept));
  listing_ = nullptr;  // the categorizer's own one is freed now
  EXPECT_EQ(tags->GetList(), &kept);
  Select(tags->GetMainList(), {"Angst"});
  Press(tags->GetStatusList(vxts_EXCLUDED)->GetIntoButton());
  EXPECT_EQ(kept["Angst"], vxts_EXCLUDED);
  // Handed the same listing again (a panel reloading its search), and then
  // a listing of its own: the borrowed one stays whole.
  ASSERT_TRUE(tags->EditInPlace(&kept));
  // Loading the same borrowed listing again keeps "Angst" in the excluded list from the earlier
  // move.
  EXPECT_EQ(Items(tags->GetStatusList(vxts_EXCLUDED)->GetListBox()), (std::vector<std::string>{"Angst"}));
  // The categorizer owns this copy; replacing the borrowed listing with it leaves kept with both
  // genres.
  ASSERT_TRUE(tags->SetFromSource(new vxTagListing(kept)));
  EXPECT_NE(tags->GetList(), &kept);
  EXPECT_EQ(kept.size(), 2u);
  // A null listing is refused here too.
  EXPECT_FALSE(tags->EditInPlace(nullptr));
}

}  // namespace
