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
#include "editors/ui/basefiltereditor.h"
#include "editors/ui/exprfiltereditors.h"
#include "editors/ui/exprpanels.h"
#include "editors/ui/filtermapeditor.h"
#include "editors/ui/filterpickers.h"
#include "editors/ui/globalfiltereditor.h"
#include "filters/basefilter.h"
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

// The caption of every new-group prompt; a refused answer asks again with its reason put in front
// of this same text, as in "The name is already in use! " followed by kAsk.
const std::string kAsk = "Please create a unique, non-blank Group name:";

// Each test gets its own global groups under a temporary directory. AddGroups and AddTo fill them
// before Open. The other helpers read editor_, so they need Open to have run.
class GlobalEditorTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // The groups are made after the base set-up and released in TearDown only once the frame is
    // gone, because the editor keeps the address of groups_->Groups() for as long as it lives.
    groups_ = std::make_unique<ScopedGlobalGroups>();
  }
  void TearDown() override {
    if (frame_) {
      // Destroy on a top-level window is deferred to idle time, so the test waits until the weak
      // reference frame_ turns null, which happens when the frame is really deleted.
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
    // Events are pumped so the editor has laid itself out and made its first choice before any
    // check. With groups present it shows the first one, as ExpectShown("Alpha") right after Open
    // requires.
    PumpEvents();
    return editor_;
  }
  std::vector<wxString> Lines() const {
    std::vector<wxString> lines;
    for (unsigned i = 0; i < editor_->GetList()->GetCount(); ++i)
      lines.push_back(editor_->GetList()->GetString(i));
    return lines;
  }
  // Names come in the order Maps() iterates. Tests compare them with Lines() to prove the list
  // shows the same groups in the same order, e.g. Beta, Gamma, Zeta after Alpha is renamed to
  // Zeta.
  std::vector<wxString> GroupNames() const {
    std::vector<wxString> names;
    for (const auto& group : groups_->Groups().Maps()) names.push_back(group.first);
    return names;
  }
  void Select(int line) {
    // SetSelection alone sends no wxEVT_LISTBOX, so the event a click would send is built with the
    // list's id and the line and handed to the list's own handler.
    editor_->GetList()->SetSelection(line);
    wxCommandEvent event(wxEVT_LISTBOX, vxID_GFE_LIST);
    event.SetEventObject(editor_->GetList());
    event.SetInt(line);
    editor_->GetList()->GetEventHandler()->ProcessEvent(event);
  }
  // A filter of the factory's type in the group.
  void AddTo(const char* group, const char* type, const char* name, const char* text = "") {
    // The factory makes the filter by type id. A non-empty text is then parsed into it with
    // FromString; an empty one leaves its defaults.
    std::unique_ptr<vxBaseFilter> filter(MakeFilter(type, name));
    ASSERT_NE(filter, nullptr) << type;
    if (*text) {
      ASSERT_TRUE(filter->FromString(text)) << text;
    }
    size_t at = 0;
    // Maps().at throws for a group not made by AddGroups. release() runs only after AddFilter
    // returned true; when AddFilter fails, the ASSERT returns first and the unique_ptr deletes the
    // filter.
    ASSERT_TRUE(groups_->Groups().Maps().at(group)->AddFilter(filter.get(), at)) << name;
    filter.release();
  }
  vxFilterMapEditor* MapEditor() const { return editor_->GetGroupPanel()->GetMapEditor(); }
  // Null when the shown group has no filter editor, as after the last group is deleted.
  vxBaseFilterEditor* FilterEditor() const { return MapEditor()->GetEditor(); }
  // The filter editor on show checks names and references against the
  // shown group and nothing else.
  void ExpectBoundToShown() {
    ASSERT_NE(FilterEditor(), nullptr);
    EXPECT_EQ(FilterEditor()->GetMap(), editor_->GetShownMap());
    // An expression editor checks references through its own panel, so the panel's map is compared
    // too; other editor types skip this step.
    if (auto* expr = dynamic_cast<vxExprFilterEditor*>(FilterEditor())) {
      EXPECT_EQ(expr->GetPanel()->GetMap(), editor_->GetShownMap());
    }
  }
  void PickFilter(const wxString& name) {
    const long line = MapEditor()->GetList()->FindItem(-1, name);
    ASSERT_GE(line, 0) << name.utf8_string();
    SelectLine(MapEditor()->GetList(), line);
  }
  // Renames the shown filter and saves it; the message shown, if any.
  std::string RenameFilter(const wxString& name) {
    // Cleared first so that Messages()[0] belongs to this save; an empty result means the rename
    // was accepted without any message.
    rec_.Clear();
    Type(FilterEditor()->GetNameDesc()->GetNameBox(), name);
    ClickId(MapEditor(), vxID_FME_SAVE);
    return rec_.Count() > 0 ? rec_.Messages()[0].text : std::string();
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
  // The state with no group, reached when there are no groups at Open and after the last one is
  // deleted.
  void ExpectBlank() {
    EXPECT_TRUE(editor_->IsNoMap());
    EXPECT_FALSE(editor_->GetGroupPanel()->IsShown());
    EXPECT_EQ(editor_->GetList()->GetSelection(), wxNOT_FOUND);
    EXPECT_FALSE(DeleteEnabled());
  }

  std::unique_ptr<ScopedGlobalGroups> groups_;
  // A weak reference, cleared by wx when the frame is deleted, so TearDown can wait for that;
  // editor_ is a child of the frame and is deleted with it.
  wxWeakRef<wxFrame> frame_;
  vxGlobalFilterEditor* editor_ = nullptr;
  // Answers queued with QueueText go to the next prompts in order; the questions asked and the
  // messages shown are recorded for the checks.
  MessageRecorder rec_;
};

// With no groups the editor starts blank. The first new group gets one default URL filter, empty
// and exclude-only, already selected in the group panel's filter list.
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
  // Count covers messages only, so the prompts asked earlier in this test do not add to it.
  EXPECT_EQ(rec_.Count(), 0u);
}

TEST_F(GlobalEditorTest, NewGroupNameIsAskedAgainUntilUsable) {
  AddGroups({"Alpha"});
  Open();
  ExpectShown("Alpha");
  // There is one answer per prompt. "Alpha" is taken, " a@b " and "x#" hold a forbidden character,
  // and "  Beta  " is trimmed to Beta and accepted, so exactly four questions are asked.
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
  // Deleting the first group shows the one that moved up to its line (B). Deleting the last shows
  // the new last line (B again). Deleting the only group leaves the editor blank.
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
  // After each refusal, the list, the groups and the selection must stay exactly as they were
  // after the accepted rename.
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
    // The name box shows the name the group kept.
    EXPECT_EQ(namedesc->GetNameBox()->GetValue(), "Zeta");
    EXPECT_FALSE(namedesc->GetNameBox()->IsModified());
    EXPECT_EQ(editor_->GetShownMap()->GetDescription(), wxString("tried ") + c.name);
  }
}

// Every change of group rebinds the filter editor on show (kept when the
// next filter has its type) to the group shown: names are checked against
// it, expressions checked as its members, and a deleted group is never
// read again (AddressSanitizer).
TEST_F(GlobalEditorTest, TheFilterEditorFollowsEveryChangeOfGroup) {
  // A holds expr and url, B holds expr, other and url, C holds only expr. The overlap in names
  // shows which group a name check consults.
  AddGroups({"A", "B", "C"});
  AddTo("A", "ExprFilter", "expr", "fluff");
  AddTo("A", "UrlFilter", "url");
  AddTo("B", "ExprFilter", "expr", "angst");
  AddTo("B", "UrlFilter", "other");
  AddTo("B", "UrlFilter", "url");
  AddTo("C", "ExprFilter", "expr", "x");
  Open();
  ExpectShown("A");
  ASSERT_NE(dynamic_cast<vxExprFilterEditor*>(FilterEditor()), nullptr);
  ExpectBoundToShown();
  vxBaseFilterEditor* kept = FilterEditor();

  // A switch: names of B count, those of A do not.
  Select(1);
  ExpectShown("B");
  // B's filter on show is also an expression, so the same editor instance is kept and only
  // rebound.
  EXPECT_EQ(FilterEditor(), kept);
  ExpectBoundToShown();
  // "other" exists only in B, so this refusal proves the check uses B; "fresh" is free, and it
  // lands in B and not in A.
  EXPECT_NE(RenameFilter("other").find("already in the"), std::string::npos);
  EXPECT_NE(editor_->GetShownMap()->GetItem("expr"), nullptr);
  EXPECT_EQ(RenameFilter("fresh"), "");
  EXPECT_NE(editor_->GetShownMap()->GetItem("fresh"), nullptr);
  EXPECT_EQ(groups_->Groups().Maps().at("A")->GetItem("fresh"), nullptr);
  rec_.Clear();
  ClickId(FilterEditor(), vxID_EXPR_CHECK);
  ASSERT_EQ(rec_.Count(), 1u);
  EXPECT_EQ(rec_.Messages()[0].caption, "Expression Valid");

  // New Map: the URL editor on show stays for the new group's URL filter.
  PickFilter("url");
  ASSERT_NE(dynamic_cast<vxUrlFilterEditor*>(FilterEditor()), nullptr);
  kept = FilterEditor();
  // The new group starts with the default URL filter, so the URL editor on show is reused. "url"
  // is then free in New even though B has a filter of that name.
  rec_.QueueText("New");
  ClickId(editor_, vxID_GFE_NEWMAP);
  ExpectShown("New");
  EXPECT_EQ(FilterEditor(), kept);
  ExpectBoundToShown();
  EXPECT_EQ(RenameFilter("url"), "");
  EXPECT_NE(editor_->GetShownMap()->GetItem("url"), nullptr);
  EXPECT_EQ(groups_->Groups().Maps().at("B")->GetCount(), 3u);

  // Delete Map: A goes while its expression editor is on show; B follows.
  Select(0);
  ExpectShown("A");
  ASSERT_NE(dynamic_cast<vxExprFilterEditor*>(FilterEditor()), nullptr);
  kept = FilterEditor();
  ClickId(editor_, vxID_GFE_DELETEMAP);
  ExpectShown("B");
  EXPECT_EQ(FilterEditor(), kept);
  ExpectBoundToShown();
  rec_.Clear();
  ClickId(FilterEditor(), vxID_EXPR_CHECK);
  ASSERT_EQ(rec_.Count(), 1u);
  EXPECT_EQ(rec_.Messages()[0].caption, "Expression Valid");
  // B now holds fresh, other and url. "url" is taken, while "expr" is free again because B's
  // expression was renamed to fresh.
  EXPECT_NE(RenameFilter("url").find("already in the"), std::string::npos);
  EXPECT_EQ(RenameFilter("expr"), "");
  EXPECT_NE(editor_->GetShownMap()->GetItem("expr"), nullptr);

  // The last groups go: the group panel keeps nothing of them.
  for (int left = 3; left > 0; --left) ClickId(editor_, vxID_GFE_DELETEMAP);
  ExpectBlank();
  EXPECT_EQ(FilterEditor(), nullptr);
  EXPECT_EQ(MapEditor()->GetList()->GetItemCount(), 0);
  rec_.QueueText("Again");
  ClickId(editor_, vxID_GFE_NEWMAP);
  ExpectShown("Again");
  ExpectBoundToShown();
  EXPECT_EQ(RenameFilter("renamed"), "");
  EXPECT_NE(editor_->GetShownMap()->GetItem("renamed"), nullptr);
}

}  // namespace
}  // namespace vxtest
