/*
 * Checks the FIM editors and panels directly and inside the host: the thumbs editor and its panel
 * with valid, new and missing filters and with refused bounds; the rating panel's boxes, layout
 * and letters; and a percentage save through the map editor. Panels built on their own are
 * parented to host_ and destroyed in each loop turn, and message boxes are caught by rec_ from the
 * shared fixture.
 */
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>
#include <utility>

#include "core/ui/widgets.h"
#include "editors/ui/filtermapeditor.h"
#include "editors/ui/fimeditors.h"
#include "editortest.h"
#include "sites/fim/fimfilters.h"

namespace vxtest {
namespace {

class FimEditorsTest : public EditorTest {};

// Reads both spin controls as a pair so a whole panel's state can be compared in one check.
std::pair<int, int> Shows(const vxFIMThumbsPanel* panel) {
  return {panel->GetMinCtrl()->GetValue(), panel->GetMaxCtrl()->GetValue()};
}

TEST_F(FimEditorsTest, ThumbsEditorShowsDefaultsForAFilterItCannotShow) {
  AddFilter("FimThumbsFilter", "t1", "-50;120");
  AddFilter("FimThumbsFilter", "t2");  // new: -9999 to 9999, not valid
  ASSERT_FALSE(map_.GetItem("t2")->IsValid());
  OpenHost();
  // t1 sorts first, so the editor opens on it.
  auto* editor = dynamic_cast<vxFimThumbsFilterEditor*>(Shown());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(Shows(editor->GetPanel()), std::make_pair(-50, 120));
  // The reused editor never keeps t1's bounds for t2.
  Pick("t2");
  EXPECT_EQ(Shown(), editor);
  // The new t2 is invalid, so the editor shows its fallback range -99999 to 99999.
  EXPECT_EQ(Shows(editor->GetPanel()), std::make_pair(-99999, 99999));
  Pick("t1");
  EXPECT_EQ(Shows(editor->GetPanel()), std::make_pair(-50, 120));

  // The maximum reaches further down than the minimum.
  editor->GetPanel()->GetMinCtrl()->SetValue(-5000000);
  editor->GetPanel()->GetMaxCtrl()->SetValue(-5000000);
  // The minimum control stops at -999999 while the maximum control takes -5000000, leaving the
  // minimum above the maximum.
  EXPECT_EQ(Shows(editor->GetPanel()), std::make_pair(-999999, -5000000));

  // Refused bounds reaching GetFilter directly: the message, then null.
  editor->GetPanel()->GetMinCtrl()->SetValue(10);
  editor->GetPanel()->GetMaxCtrl()->SetValue(-20);
  // Bounds that would be refused on save make GetFilter raise the message and return null, and t1
  // in the map stays "-50;120".
  EXPECT_EQ(editor->GetFilter(), nullptr);
  ASSERT_EQ(rec_.Count(), 1u);
  EXPECT_EQ(rec_.Messages()[0].caption, "Problem with thumbs count");
  EXPECT_EQ(map_.GetItem("t1")->ToString(), "-50;120");
}

// The panel as a default-filter panel places it: built with or without a
// filter, handing out new filters.
TEST_F(FimEditorsTest, ThumbsPanelOnItsOwn) {
  OpenHost();
  const vxFimThumbsFilter valid(-3, 7);
  const vxFimThumbsFilter fresh;
  struct Case {
    const vxFimThumbsFilter* filter;
    std::pair<int, int> shown;
  } cases[] = {{nullptr, {-99999, 99999}}, {&valid, {-3, 7}}, {&fresh, {0, 0}}};
  for (const Case& c : cases) {
    auto* panel = new vxFIMThumbsPanel(host_, wxID_ANY, c.filter, "thumbs");
    EXPECT_EQ(Shows(panel), c.shown);
    std::unique_ptr<vxFimThumbsFilter> made = panel->GetNewFilter();
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->IsValid());
    EXPECT_EQ(std::make_pair(made->GetMin(), made->GetMax()), c.shown);
    panel->Destroy();
  }
  auto* panel = new vxFIMThumbsPanel(host_, wxID_ANY, nullptr, "thumbs");
  panel->GetMinCtrl()->SetValue(-50);
  panel->GetMaxCtrl()->SetValue(-51);
  // -51 below -50 is refused: no filter is returned and one message is recorded.
  EXPECT_FALSE(panel->GetNewFilter());
  ASSERT_EQ(rec_.Count(), 1u);
  EXPECT_EQ(rec_.Messages()[0].text, "The maximum count is smaller than the minimum.");
  // SetFromObj reports false for null and for the invalid default filter and leaves the refused
  // bounds showing.
  EXPECT_FALSE(panel->SetFromObj(nullptr));
  EXPECT_FALSE(panel->SetFromObj(&fresh));
  EXPECT_EQ(Shows(panel), std::make_pair(-50, -51));
}

TEST_F(FimEditorsTest, RatingPanelBoxesFollowTheLetters) {
  OpenHost();
  struct Case {
    const char* stored;
    bool shown[3];
  } cases[] = {{"ETM", {true, true, true}}, {"TM", {false, true, true}}, {"", {false, false, false}},
               {"E", {true, false, false}}};
  // Each stored string is tried in both layouts; oneRow picks a horizontal box sizer instead of a
  // vertical one.
  for (bool oneRow : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.stored) + (oneRow ? " row" : " column"));
      vxFimRatingFilter filter;
      filter.FromString(c.stored);
      auto* panel = new vxFIM_RatingEditPanel(host_, wxID_ANY, oneRow, &filter);
      auto* sizer = dynamic_cast<wxBoxSizer*>(panel->GetSizer());
      ASSERT_NE(sizer, nullptr);
      EXPECT_EQ(sizer->GetOrientation(), oneRow ? wxHORIZONTAL : wxVERTICAL);
      for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(panel->GetBox(i)->GetValue(), c.shown[i]) << i;
      // Stored unchanged, the letters come back in the order E, T, M.
      EXPECT_EQ(panel->GetValue()->ToString(), c.stored);
      panel->Destroy();
    }
  }
  auto* blank = new vxFIM_RatingEditPanel(host_, wxID_ANY, false, nullptr);
  EXPECT_EQ(blank->GetBox(0)->GetLabel(), "Everyone");
  EXPECT_EQ(blank->GetBox(1)->GetLabel(), "Teen");
  EXPECT_EQ(blank->GetBox(2)->GetLabel(), "Mature ");
  EXPECT_EQ(blank->GetValue()->ToString(), "");
}

TEST_F(FimEditorsTest, PercentageEditorShowsAndSavesTheShare) {
  // Saving replaces the stored object, so the saved pointer must differ from the one AddFilter
  // returned while the editor follows the new one.
  vxBaseFilter* stored = AddFilter("FimThumbPercentFilter", "p", "60");
  OpenHost();
  auto* editor = dynamic_cast<vxFimThumbPercentFilterEditor*>(Shown());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->GetPercentEdit()->GetValue(), 60u);
  editor->GetPercentEdit()->SetValue(70);
  ClickId(Editor(), vxID_FME_SAVE);
  EXPECT_EQ(rec_.Count(), 0u);
  ASSERT_NE(map_.GetItem("p"), nullptr);
  EXPECT_NE(map_.GetItem("p"), stored);
  EXPECT_EQ(static_cast<const vxFimThumbPercentFilter*>(map_.GetItem("p"))->GetPercent(), 70u);
  EXPECT_EQ(Shown()->GetCurrentFilter(), map_.GetItem("p"));
}

}  // namespace
}  // namespace vxtest
