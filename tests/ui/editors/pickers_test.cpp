/*
 * Exercises the filter pickers, list controls that show the filters of one map. The tests check
 * how their columns share the width, that selections made by code raise no event while clicks do,
 * and that inserts keep the selection. The picker dialogs are checked for the "@...@" references
 * they hand back for local and global filters, followed by the editor factory's global flag and
 * the group panel. PickerTest gives each test a frame, a spare label and fresh global groups, and
 * destroys the frame before the groups. Fill adds URL filters to a map by name.
 */
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <memory>

#include "core/ui/widgets.h"
#include "editorhost.h"
#include "editors/ui/basefiltereditor.h"
#include "editors/ui/exprfiltereditors.h"
#include "editors/ui/exprpanels.h"
#include "editors/ui/filtermapeditor.h"
#include "editors/ui/filterpickers.h"
#include "editors/ui/makefiltereditor.h"
#include "filters/exprfilter.h"
#include "filters/filtermap.h"
#include "filters/makefilter.h"
#include "filters/mapoffiltermaps.h"
#include "filters/urlfilter.h"
#include "support/globalgroups.h"
#include "support/guiwait.h"
#include "support/msgrecorder.h"
#include "support/tempdir.h"

namespace vxtest {
namespace {

// A bare URL filter with only a name; Fill hands it to a map.
vxBaseFilter* Url(const wxString& name) {
  auto* filter = new vxUrlFilter();
  filter->SetName(name);
  return filter;
}

class PickerTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    frame_ = new wxFrame(nullptr, wxID_ANY, "pickers", wxDefaultPosition, wxSize(1400, 600));
    // The label is there only for vxFilterPicker1, which takes one.
    label_ = new wxStaticText(frame_, wxID_ANY, "");
    groups_ = std::make_unique<ScopedGlobalGroups>();
  }
  void TearDown() override {
    if (frame_) {
      frame_->Destroy();
      WaitFor([&] { return !frame_; });
    }
    groups_.reset();
    TempDirTest::TearDown();
  }
  void Fill(vxFilterMap& map, std::initializer_list<const char*> names) {
    for (const char* name : names) {
      size_t at = 0;
      ASSERT_TRUE(map.AddFilter(Url(name), at));
    }
  }
  vxFilterMap& Group(const wxString& name) { return groups_->Group(name); }
  // Sizes the list so that its client area is `width` wide; false when the
  // window never got that size.
  [[nodiscard]] static bool SizeClient(wxWindow* list, int width) {
    // The outer size is set first so the client size can be reached. The new width is awaited,
    // since it can arrive later, and a size event is then sent by hand so the picker's size
    // handler runs for that width.
    list->SetSize(wxSize(width + 40, 300));
    list->SetClientSize(wxSize(width, 260));
    if (!WaitFor([&] { return list->GetClientSize().x == width; })) return false;
    wxSizeEvent event(list->GetSize(), list->GetId());
    event.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(event);
    return true;
  }

  wxWeakRef<wxFrame> frame_;
  wxStaticText* label_;
  std::unique_ptr<ScopedGlobalGroups> groups_;
  MessageRecorder rec_;
};

TEST_F(PickerTest, ColumnsFollowTheirWeights) {
  vxFilterMap map;
  Fill(map, {"a"});
  auto* one = new vxFilterPicker1(frame_, label_, wxID_ANY, "picker1");
  auto* two = new vxFilterPicker2(frame_, wxID_ANY, "picker2");
  one->SetContents(&map, "");
  frame_->Show();
  ASSERT_TRUE(SizeClient(one, 1300));
  ASSERT_EQ(one->GetClientSize().x, 1300);
  // 1300 pixels split into 400, 300 and 600, that is 4, 3 and 6 parts of 13 at 100 each; picker2's
  // two columns halve 600 into 300 each.
  EXPECT_EQ(one->GetColumnWidth(0), 400);
  EXPECT_EQ(one->GetColumnWidth(1), 300);
  EXPECT_EQ(one->GetColumnWidth(2), 600);
  ASSERT_TRUE(SizeClient(two, 600));
  ASSERT_EQ(two->GetClientSize().x, 600);
  EXPECT_EQ(two->GetColumnCount(), 2);
  EXPECT_EQ(two->GetColumnWidth(0), 300);
  EXPECT_EQ(two->GetColumnWidth(1), 300);
}

TEST_F(PickerTest, ProgramSelectionsNeverReachTheOwnerAndInsertsKeepTheSelection) {
  vxFilterMap map;
  Fill(map, {"b", "c"});
  auto* list = new vxFilterPicker2(frame_, 77, "picker2");
  int told = 0;
  // List-selected events from id 77 reach the frame by propagation, so told counts only the events
  // the picker lets out.
  frame_->Bind(wxEVT_LIST_ITEM_SELECTED, [&](wxListEvent&) { ++told; }, 77);
  frame_->Show();
  EXPECT_EQ(list->SetContents(&map, ""), 2u);
  EXPECT_FALSE(list->IsFilterSelected());
  // Index 2 is past the two filters b and c, so it is refused; ChangeSelected(0) then picks b
  // without any event.
  EXPECT_FALSE(list->SelectNoEvent(2, true));
  ASSERT_TRUE(list->ChangeSelected(0));
  EXPECT_EQ(told, 0);

  std::unique_ptr<vxBaseFilter> a(Url("a"));
  ASSERT_TRUE(list->InsertAtIndex(0, a.get()));
  // Inserting a at 0 pushes b to index 1, and the selection moves with it.
  EXPECT_EQ(list->SelectedIndex(), 1);
  EXPECT_EQ(list->GetItemText(list->SelectedIndex()), "b");
  std::unique_ptr<vxBaseFilter> d(Url("d"));
  EXPECT_TRUE(list->InsertAtIndex(3, d.get()));  // at the count: appended
  EXPECT_EQ(list->GetItemText(3), "d");
  // An index past the count (5 with four lines) and a null filter are both refused.
  EXPECT_FALSE(list->InsertAtIndex(5, d.get()));
  EXPECT_FALSE(list->InsertAtIndex(0, nullptr));
  EXPECT_EQ(list->SelectedIndex(), 1);

  SelectLine(list, 2);  // a click
  EXPECT_EQ(told, 1);
  EXPECT_EQ(list->SelectedName(), "c");
}

TEST_F(PickerTest, DialogsHandBackLocalAndGlobalReferences) {
  vxFilterMap local;
  Fill(local, {"x;y"});
  Fill(Group("g;1"), {"f(1)"});
  Fill(Group("h"), {"k"});
  wxString result = "unchanged";
  {
    vxFilterPickerDialog dialog(frame_, wxID_ANY, "Pick a Local or Global filter", &local,
                                &result);
    EXPECT_EQ(dialog.GetNotebook()->GetPageText(0), "Local Filters");
    EXPECT_EQ(dialog.GetNotebook()->GetPageText(1), "Global Filters");
    // Pick with nothing selected hands back an empty reference.
    ClickId(&dialog, vxID_PICK);
    EXPECT_EQ(result, "");
    SelectLine(dialog.GetLocalPicker(), 0);
    // A reference is the name between '@' signs, with ';' and parentheses inside names escaped by
    // a backslash. A group and its filter are joined by a bare ';', as in "@g\;1;f\(1\)@".
    EXPECT_EQ(dialog.GetReferenceLabel()->GetLabel(), "@x\\;y@");
    vxGlobalFilterPicker* global = dialog.GetGlobalPicker();
    EXPECT_EQ(global->GetGroupList()->GetCount(), 2u);
    SelectLine(global->GetPicker(), 0);
    EXPECT_EQ(dialog.GetReferenceLabel()->GetLabel(), "@g\\;1;f\\(1\\)@");
    ClickId(&dialog, vxID_PICK);
    EXPECT_EQ(result, "@g\\;1;f\\(1\\)@");
  }
  {
    vxGlobalFilterPickerDialog dialog(frame_, wxID_ANY, "Pick a Global filter", &result);
    vxGlobalFilterPicker* global = dialog.GetGlobalPicker();
    global->GetGroupList()->SetSelection(1);
    wxCommandEvent event(wxEVT_LISTBOX, global->GetGroupList()->GetId());
    event.SetEventObject(global->GetGroupList());
    event.SetInt(1);
    global->GetGroupList()->GetEventHandler()->ProcessEvent(event);
    SelectLine(global->GetPicker(), 0);
    ClickId(&dialog, vxID_PICK);
    // Neither h nor k needs escaping.
    EXPECT_EQ(result, "@h;k@");
  }
}

TEST_F(PickerTest, FactoryGivesTheGlobalFlagToTheExpressionEditorOnly) {
  vxFilterMap map;
  map.SetName("grp");
  Fill(map, {"u"});
  auto* expr = new vxExpressionFilter();
  expr->SetName("e");
  size_t at = 0;
  ASSERT_TRUE(map.AddFilter(expr, at));
  frame_->Show();
  // The global flag decides IsGlobalOnly and which dialog the pick button opens, recognised by its
  // title.
  for (bool global : {true, false}) {
    vxBaseFilterEditor* editor = MakeFilterEditor("ExprFilter", frame_, &map, expr, global);
    ASSERT_NE(editor, nullptr);
    auto* typed = dynamic_cast<vxExprFilterEditor*>(editor);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->GetPanel()->IsGlobalOnly(), global);
    ClickId(editor, vxID_EXPR_PICK);
    EXPECT_EQ(rec_.DialogTitles().back(),
              global ? "Pick a Global filter" : "Pick a Local or Global filter");
    editor->Destroy();
  }
  // A filter of a global group may not name a local filter.
  vxBaseFilterEditor* editor = MakeFilterEditor("ExprFilter", frame_, &map, expr, true);
  vxExpressionEditor* panel = static_cast<vxExprFilterEditor*>(editor)->GetPanel();
  wxString message;
  // In a global-only editor a local reference is refused, and so is a global one until group grp
  // really holds u.
  EXPECT_FALSE(panel->SetData("@u@", message));
  EXPECT_FALSE(panel->SetData("@grp;u@", message));  // no such group yet
  Fill(Group("grp"), {"u"});
  EXPECT_TRUE(panel->SetData("@grp;u@", message)) << message.utf8_string();
  // Type ids are matched with case: "urlfilter" has no editor while "UrlFilter" has one.
  EXPECT_TRUE(HasFilterEditor("AO3PairFilter"));
  EXPECT_FALSE(HasFilterEditor("urlfilter"));
  EXPECT_TRUE(HasFilterEditor("UrlFilter"));
}

TEST_F(PickerTest, GroupPanelShowsItsGroup) {
  vxFilterMap& group = Group("Shared");
  group.SetDescription("for all");
  Fill(group, {"u"});
  auto* panel = new vxMapEditPanel(frame_, wxID_ANY, nullptr, "mapeditpanel");
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(panel, 1, wxEXPAND);
  frame_->SetSizer(sizer);
  frame_->Show();
  // Without a map the box reads "NULL", and changing to no map is refused.
  EXPECT_EQ(panel->GetBoxName(), "NULL");
  EXPECT_FALSE(panel->ChangeMap(nullptr));
  ASSERT_TRUE(panel->ChangeMap(&group));
  EXPECT_EQ(panel->GetBoxName(), "Shared");
  EXPECT_EQ(panel->GetNameDesc()->GetNameBox()->GetValue(), "Shared");
  EXPECT_EQ(panel->GetNameDesc()->GetDescBox()->GetValue(), "for all");
  EXPECT_EQ(panel->GetMapEditor()->GetList()->GetItemCount(), 1);
  // A global group offers every type id.
  EXPECT_EQ(panel->GetMapEditor()->GetTypes(), filterglobals::fclist[0].get());
  // The save button's click goes on up to the window holding the panel.
  int told = 0;
  frame_->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++told; }, vxID_MEP_SAVENAMES);
  // The panel does not stop the click, so the frame's handler for that id runs once.
  ClickId(panel, vxID_MEP_SAVENAMES);
  EXPECT_EQ(told, 1);
}

}  // namespace
}  // namespace vxtest
