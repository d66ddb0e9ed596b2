// The global filter groups editor on the live groups.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <memory>
#include <vector>

#include "core/ui/widgets.h"
#include "editorhost.h"
#include "editors/ui/filtermapeditor.h"
#include "editors/ui/filterpickers.h"
#include "editors/ui/globalfiltereditor.h"
#include "filters/filtermap.h"
#include "filters/mapoffiltermaps.h"
#include "filters/urlfilter.h"
#include "support/globalgroups.h"
#include "support/guiwait.h"
#include "support/msgrecorder.h"
#include "support/tempdir.h"

namespace vxtest {
namespace {

const std::string kAsk = "Please create a unique, non-blank Group name:";

class GlobalEditorTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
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
  void AddGroups(std::initializer_list<const char*> names) {
    for (const char* name : names) groups_->Group(name);
  }
  vxGlobalFilterEditor* Open() {
    frame_ = new wxFrame(nullptr, wxID_ANY, "groups", wxDefaultPosition, wxSize(1400, 700));
    editor_ = new vxGlobalFilterEditor(frame_, wxID_ANY, &groups_->Groups());
    frame_->Show();
    PumpEvents();
    return editor_;
  }
  std::vector<wxString> Lines() const {
    std::vector<wxString> lines;
    for (unsigned i = 0; i < editor_->GetList()->GetCount(); ++i)
      lines.push_back(editor_->GetList()->GetString(i));
    return lines;
  }
  std::vector<wxString> GroupNames() const {
    std::vector<wxString> names;
    for (const auto& group : groups_->Groups().Maps()) names.push_back(group.first);
    return names;
  }
  void Select(int line) {
    editor_->GetList()->SetSelection(line);
    wxCommandEvent event(wxEVT_LISTBOX, vxID_GFE_LIST);
    event.SetEventObject(editor_->GetList());
    event.SetInt(line);
    editor_->GetList()->GetEventHandler()->ProcessEvent(event);
  }
  bool DeleteEnabled() const { return editor_->FindWindow(vxID_GFE_DELETEMAP)->IsEnabled(); }
  // The name shown in the list's selected line, in the group panel's box
  // and name box, and the group the editor shows.
  void ExpectShown(const wxString& name) {
    SCOPED_TRACE(name.utf8_string());
    EXPECT_FALSE(editor_->IsNoMap());
    EXPECT_TRUE(editor_->GetGroupPanel()->IsShown());
    EXPECT_EQ(editor_->GetList()->GetStringSelection(), name);
    EXPECT_EQ(editor_->GetGroupPanel()->GetBoxName(), name);
    EXPECT_EQ(editor_->GetGroupPanel()->GetNameDesc()->GetNameBox()->GetValue(), name);
    ASSERT_NE(editor_->GetShownMap(), nullptr);
    EXPECT_EQ(editor_->GetShownMap()->GetName(), name);
    EXPECT_TRUE(DeleteEnabled());
  }
  void ExpectBlank() {
    EXPECT_TRUE(editor_->IsNoMap());
    EXPECT_FALSE(editor_->GetGroupPanel()->IsShown());
    EXPECT_EQ(editor_->GetList()->GetSelection(), wxNOT_FOUND);
    EXPECT_FALSE(DeleteEnabled());
  }

  std::unique_ptr<ScopedGlobalGroups> groups_;
  wxWeakRef<wxFrame> frame_;
  vxGlobalFilterEditor* editor_ = nullptr;
  MessageRecorder rec_;
};

TEST_F(GlobalEditorTest, NoGroupsThenTheDefaultNewGroup) {
  Open();
  ExpectBlank();
  EXPECT_EQ(editor_->GetList()->GetCount(), 0u);

  rec_.QueueText("FilterGroup");
  ClickId(editor_, vxID_GFE_NEWMAP);
  ASSERT_EQ(rec_.Questions().size(), 1u);
  EXPECT_EQ(rec_.Questions()[0].caption, kAsk);
  EXPECT_EQ(rec_.Questions()[0].text, "Please enter a name");
  ASSERT_EQ(GroupNames(), std::vector<wxString>{"FilterGroup"});
  ExpectShown("FilterGroup");
  const vxFilterMap* group = editor_->GetShownMap();
  ASSERT_EQ(group->GetCount(), 1u);
  const auto* url = dynamic_cast<const vxUrlFilter*>(group->GetItem("FilterBase Default Name"));
  ASSERT_NE(url, nullptr);
  EXPECT_TRUE(url->IsEmpty());
  EXPECT_TRUE(url->IsExcludeOnly());
  // The group's filters are in the group panel's editor.
  EXPECT_EQ(editor_->GetGroupPanel()->GetMapEditor()->GetList()->SelectedName(),
            "FilterBase Default Name");

  // Cancel, or a blank answer, changes nothing.
  ClickId(editor_, vxID_GFE_NEWMAP);
  rec_.QueueText("   ");
  ClickId(editor_, vxID_GFE_NEWMAP);
  EXPECT_EQ(GroupNames().size(), 1u);
  EXPECT_EQ(rec_.Count(), 0u);
}

TEST_F(GlobalEditorTest, NewGroupNameIsAskedAgainUntilUsable) {
  AddGroups({"Alpha"});
  Open();
  ExpectShown("Alpha");
  for (const char* answer : {"Alpha", " a@b ", "x#", "  Beta  "}) rec_.QueueText(answer);
  ClickId(editor_, vxID_GFE_NEWMAP);
  ASSERT_EQ(rec_.Questions().size(), 4u);
  EXPECT_EQ(rec_.Questions()[1].caption, "The name is already in use! " + kAsk);
  for (size_t i : {2u, 3u}) {
    EXPECT_NE(rec_.Questions()[i].caption.find("'@' or '#'"), std::string::npos);
    EXPECT_EQ(rec_.Questions()[i].caption.substr(rec_.Questions()[i].caption.size() - kAsk.size()),
              kAsk);
  }
  EXPECT_EQ(GroupNames(), (std::vector<wxString>{"Alpha", "Beta"}));
  EXPECT_EQ(Lines(), (std::vector<wxString>{"Alpha", "Beta"}));
  ExpectShown("Beta");
}

TEST_F(GlobalEditorTest, DeletingFirstLastAndOnlyGroups) {
  AddGroups({"A", "B", "C"});
  Open();
  ExpectShown("A");
  ClickId(editor_, vxID_GFE_DELETEMAP);
  EXPECT_EQ(GroupNames(), (std::vector<wxString>{"B", "C"}));
  ExpectShown("B");
  Select(1);
  ExpectShown("C");
  ClickId(editor_, vxID_GFE_DELETEMAP);
  EXPECT_EQ(Lines(), std::vector<wxString>{"B"});
  ExpectShown("B");
  ClickId(editor_, vxID_GFE_DELETEMAP);
  EXPECT_TRUE(GroupNames().empty());
  ExpectBlank();
  // A new group after the last one went shows again.
  rec_.QueueText("Fresh");
  ClickId(editor_, vxID_GFE_NEWMAP);
  ExpectShown("Fresh");
}

TEST_F(GlobalEditorTest, RenamesMoveTheLineOrAreRefused) {
  AddGroups({"Alpha", "Beta", "Gamma"});
  Open();
  vxNameDescEditor* namedesc = editor_->GetGroupPanel()->GetNameDesc();
  Type(namedesc->GetNameBox(), "Zeta");
  Type(namedesc->GetDescBox(), "  last one  ");
  ClickId(editor_, vxID_MEP_SAVENAMES);
  EXPECT_EQ(rec_.Count(), 0u);
  EXPECT_EQ(Lines(), (std::vector<wxString>{"Beta", "Gamma", "Zeta"}));
  EXPECT_EQ(GroupNames(), Lines());
  EXPECT_EQ(editor_->GetList()->GetSelection(), 2);
  ExpectShown("Zeta");
  EXPECT_EQ(editor_->GetShownMap()->GetDescription(), "last one");

  // Taken or unusable names: refused with a message; the description is kept.
  struct {
    const char* name;
    const char* says;
  } refused[] = {{"Beta", "The name is already in use! "}, {"Ze@ta", "'@' or '#'"}};
  for (const auto& c : refused) {
    rec_.Clear();
    Type(namedesc->GetNameBox(), c.name);
    Type(namedesc->GetDescBox(), wxString("tried ") + c.name);
    ClickId(editor_, vxID_MEP_SAVENAMES);
    ASSERT_EQ(rec_.Count(), 1u) << c.name;
    EXPECT_NE(rec_.Messages()[0].text.find(c.says), std::string::npos) << rec_.Messages()[0].text;
    EXPECT_EQ(Lines(), (std::vector<wxString>{"Beta", "Gamma", "Zeta"}));
    EXPECT_EQ(GroupNames(), Lines());
    EXPECT_EQ(editor_->GetList()->GetSelection(), 2);
    EXPECT_EQ(editor_->GetGroupPanel()->GetBoxName(), "Zeta");
    EXPECT_EQ(editor_->GetShownMap()->GetName(), "Zeta");
    EXPECT_EQ(editor_->GetShownMap()->GetDescription(), wxString("tried ") + c.name);
  }
}

}  // namespace
}  // namespace vxtest
