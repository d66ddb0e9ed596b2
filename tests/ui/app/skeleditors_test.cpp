// The global skeleton editor tab: the menu command, panels swapped by the
// kind of the selected skeleton, reselecting, Save with a blank name,
// Restore and a rename.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ui/skeleditors.h"
#include "app/ui/vorlixframe.h"
#include "core/globalsettings.h"
#include "core/skeleton.h"
#include "core/ui/widgets.h"
#include "support/guiwait.h"
#include "support/layoutcheck.h"
#include "support/msgrecorder.h"
#include "support/tempdir.h"

namespace {

class SkeletonEditorTest : public vxtest::TempDirTest {
 protected:
  // Each test gets a fresh collection in mainskelc with four texts set, so the skeletons can be
  // told apart, and an editor in a 1000 by 700 host frame.
  void SetUp() override {
    TempDirTest::SetUp();
    globalsettings::LoadAllSettings();
    mainskelc = std::make_unique<vxSkelCollection>();
    // The index is the skeleton's place in the editor's list: 0 and 3 are single, 1 and 4
    // multiple, 2 a fic part. The accessor letter must match that kind.
    mainskelc->AtIndexS(0)->main_header = "<h1>google</h1>";
    mainskelc->AtIndexM(1)->category_link = "<a href=#%c>%n</a>";
    mainskelc->AtIndexS(3)->main_header = "<h1>fim</h1>";
    mainskelc->AtIndexF(2)->part_link = "part";
    frame = new wxFrame(nullptr, wxID_ANY, "host", wxDefaultPosition, wxSize(1000, 700));
    editor = new vxGlobalSkeletonEdit(frame, wxID_ANY, mainskelc.get());
    frame->Show();
  }
  void TearDown() override {
    if (frame) {
      frame->Destroy();
      vxtest::WaitFor([&] { return !frame; });
    }
    // The globals filled in SetUp are reset so the next test starts without them.
    mainskelc.reset();
    globalsettings::globaldirs.reset();
    TempDirTest::TearDown();
  }
  void Select(int index) {
    // SetSelection sends no selection event, so the list event is sent by hand to make the editor
    // react.
    editor->GetList()->SetSelection(index);
    vxtest::SendCommand(editor, vxID_SKELLIST, wxEVT_LISTBOX);
  }
  static std::vector<wxString> PageTitles(vxSkelEditCore* panel) {
    std::vector<wxString> titles;
    for (size_t i = 0; i < panel->GetPages()->GetPageCount(); ++i)
      titles.push_back(panel->GetPages()->GetPageText(i));
    return titles;
  }
  static vxTwoTexts* Page(vxSkelEditCore* panel, size_t n) {
    // nullptr if page n is not a vxTwoTexts.
    return dynamic_cast<vxTwoTexts*>(panel->GetPages()->GetPage(n));
  }
  static wxString First(vxSkelEditCore* panel, size_t n) {
    wxString first;
    // nullptr for the second text: only the first is fetched.
    Page(panel, n)->GetBoth(&first, nullptr);
    return first;
  }
  // As the user types: the box counts as edited.
  static void Type(wxTextCtrl* box, const wxString& text) {
    box->SetValue(text);
    // MarkDirty makes the box report as modified, as typing would, which a plain SetValue does
    // not.
    box->MarkDirty();
  }
  static void Click(vxSkelEditCore* panel, int id) {
    wxWindow* button = panel->FindWindow(id);
    // A failed ASSERT here returns only from this helper; the calling test goes on.
    ASSERT_NE(button, nullptr);
    vxtest::SendCommand(button, id, wxEVT_BUTTON);
  }

  wxWeakRef<wxFrame> frame;
  vxGlobalSkeletonEdit* editor = nullptr;
};

TEST_F(SkeletonEditorTest, StartsOnTheFirstSkeletonInTheSingleListPanel) {
  EXPECT_EQ(editor->GetName(), "vxGlobalSkeletonEdit");
  ASSERT_EQ(editor->GetList()->GetCount(), 6u);
  EXPECT_EQ(editor->GetList()->GetId(), vxID_SKELLIST);
  EXPECT_EQ(editor->GetList()->GetString(1), "Default FanFiction Results Skeleton");
  EXPECT_EQ(editor->GetList()->GetSelection(), 0);
  vxSkelEditCore* panel = editor->ShownPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetName(), "vxSkelEditSingle");
  EXPECT_EQ(panel->GetSkeleton(), mainskelc->AtIndexS(0));
  EXPECT_EQ(PageTitles(panel),
            (std::vector<wxString>{"Header and Footer", "Items", "Category Header and Footer"}));
  EXPECT_EQ(First(panel, 0), "<h1>google</h1>");
  EXPECT_EQ(panel->GetNameEditor()->GetName(), "vxNameDescEditor");
  EXPECT_EQ(panel->GetNameEditor()->GetNameBox()->GetValue(), "Default Google Results Skeleton");
  auto* save = dynamic_cast<wxButton*>(panel->FindWindow(vxID_SKELSAVE));
  auto* restore = dynamic_cast<wxButton*>(panel->FindWindow(vxID_SKELRESTORE));
  ASSERT_TRUE(save && restore);
  EXPECT_EQ(save->GetLabel(), "Save");
  EXPECT_EQ(restore->GetLabel(), "Restore");
  // The Save button sits inside the name editor, not directly on the panel.
  EXPECT_EQ(save->GetParent(), panel->GetNameEditor());
}

TEST_F(SkeletonEditorTest, PanelsAreSwappedByKindAndKept) {
  vxSkelEditCore* single = editor->ShownPanel();
  Select(1);
  vxSkelEditCore* multiple = editor->ShownPanel();
  // A skeleton of another kind shows another panel; the single-list panel is hidden, not
  // destroyed, and is shown again for index 3.
  ASSERT_NE(multiple, single);
  EXPECT_EQ(multiple->GetName(), "vxSkelEditMultiple");
  EXPECT_EQ(multiple->GetSkeleton(), mainskelc->AtIndexM(1));
  EXPECT_TRUE(multiple->IsShown());
  EXPECT_FALSE(single->IsShown());
  EXPECT_EQ(PageTitles(multiple),
            (std::vector<wxString>{"Header and Footer", "Items", "Category Header and Footer",
                                   "Category Links", "Extra"}));
  EXPECT_EQ(First(multiple, 3), "<a href=#%c>%n</a>");

  Select(3);
  EXPECT_EQ(editor->ShownPanel(), single);
  EXPECT_TRUE(single->IsShown());
  EXPECT_FALSE(multiple->IsShown());
  EXPECT_EQ(single->GetSkeleton(), mainskelc->AtIndexS(3));
  EXPECT_EQ(First(single, 0), "<h1>fim</h1>");

  Select(2);
  vxSkelEditCore* ficpart = editor->ShownPanel();
  EXPECT_EQ(ficpart->GetName(), "vxSkelEditFicPart");
  EXPECT_EQ(PageTitles(ficpart),
            (std::vector<wxString>{"Header and Footer", "Items", "Group Links", "Part Links"}));
  EXPECT_EQ(First(ficpart, 3), "part");
  Select(4);
  // Index 4 reuses the panel made for index 1, now showing the other multiple skeleton.
  EXPECT_EQ(editor->ShownPanel(), multiple);
  EXPECT_EQ(multiple->GetSkeleton(), mainskelc->AtIndexM(4));

  // A panel refuses a skeleton of another kind and ChangePanel the kind shown.
  EXPECT_FALSE(multiple->ChangeSkeleton(mainskelc->AtIndexS(0)));
  EXPECT_FALSE(multiple->ChangeSkeleton(nullptr));
  // ChangePanel returns false both for the panel already shown and for nullptr.
  EXPECT_FALSE(editor->ChangePanel(multiple));
  EXPECT_FALSE(editor->ChangePanel(nullptr));
}

TEST_F(SkeletonEditorTest, ReselectingTheSameSkeletonDoesNothing) {
  vxSkelEditCore* panel = editor->ShownPanel();
  // Text typed into the panel but not saved.
  Page(panel, 0)->SetBoth("typed", "");
  // Selecting the skeleton already shown does not reload the panel, so the typed text survives.
  Select(0);
  EXPECT_EQ(First(panel, 0), "typed");
  // ToSingle with the current skeleton also returns false, and the stored header is untouched.
  EXPECT_FALSE(editor->ToSingle(mainskelc->AtIndexS(0)));
  EXPECT_EQ(First(panel, 0), "typed");
  EXPECT_EQ(mainskelc->AtIndexS(0)->main_header, "<h1>google</h1>");
}

TEST_F(SkeletonEditorTest, SaveWithABlankNameKeepsTheNameAndStoresTheTexts) {
  vxtest::MessageRecorder messages;
  mainskelc->AtIndexS(0)->SetDescription("old description");
  // Reload so the panel shows the description just set in the store.
  ASSERT_TRUE(editor->ShownPanel()->LoadSkeleton());
  vxSkelEditCore* panel = editor->ShownPanel();
  // The name is blank but marked as edited.
  Type(panel->GetNameEditor()->GetNameBox(), "  ");
  panel->GetNameEditor()->GetDescBox()->SetValue("new description");
  Page(panel, 0)->SetBoth("<h2>head</h2>", "<p>foot</p>");
  Page(panel, 2)->SetBoth("cat head", "cat foot");
  panel->GetGuideBox()->SetValue("guide");
  Click(panel, vxID_SKELSAVE);
  const vxSkeletonSingle* skel = mainskelc->AtIndexS(0);
  EXPECT_EQ(skel->GetName(), "Default Google Results Skeleton");
  // The stored description stays old even though the box holds a new one; only the texts and the
  // guide are stored.
  EXPECT_EQ(skel->GetDescription(), "old description");
  EXPECT_EQ(skel->main_header, "<h2>head</h2>");
  EXPECT_EQ(skel->main_footer, "<p>foot</p>");
  EXPECT_EQ(skel->category_header, "cat head");
  EXPECT_EQ(skel->category_footer, "cat foot");
  EXPECT_EQ(skel->GetGuide(), "guide");
}

TEST_F(SkeletonEditorTest, RestoreBringsBackTheStoredTexts) {
  Select(1);
  vxSkelEditCore* panel = editor->ShownPanel();
  Page(panel, 3)->SetBoth("edited", "edited too");
  panel->GetGuideBox()->SetValue("edited guide");
  // Restore reloads the panel from the stored skeleton; the store itself is not changed.
  Click(panel, vxID_SKELRESTORE);
  EXPECT_EQ(First(panel, 3), "<a href=#%c>%n</a>");
  EXPECT_EQ(panel->GetGuideBox()->GetValue(), mainskelc->AtIndexM(1)->GetGuide());
  EXPECT_EQ(mainskelc->AtIndexM(1)->category_link, "<a href=#%c>%n</a>");
}

TEST_F(SkeletonEditorTest, ARenameReachesTheStoreButNotTheList) {
  Select(2);
  vxSkelEditCore* panel = editor->ShownPanel();
  Type(panel->GetNameEditor()->GetNameBox(), "Renamed");
  Page(panel, 2)->SetBoth("group", "sep");
  Click(panel, vxID_SKELSAVE);
  EXPECT_EQ(mainskelc->AtIndexF(2)->GetName(), "Renamed");
  EXPECT_EQ(mainskelc->AtIndexF(2)->group_link, "group");
  EXPECT_EQ(mainskelc->AtIndexF(2)->group_link_separator, "sep");
  // The list entry keeps the old name after the rename is stored.
  EXPECT_EQ(editor->GetList()->GetString(2), "Fanfic Downloader Skeleton");
}

TEST(SkeletonEditorTab, TheMenuOpensOneTabAndClosingItEnablesTheCommandAgain) {
  // This test has no fixture, so it makes its own temp directory, settings and skeleton
  // collection, and resets them at the end.
  vxtest::ScopedTempDir dir;
  globalsettings::LoadAllSettings();
  mainskelc = std::make_unique<vxSkelCollection>();
  wxWeakRef<VorlixFrame> frame(new VorlixFrame(nullptr, -1));
  frame->Show();
  vxtest::SendCommand(frame, vxID_GLOBALSKELETONS);
  ASSERT_EQ(frame->GetNotebook()->GetPageCount(), 1u);
  EXPECT_EQ(frame->GetNotebook()->GetPageText(0), "Global Skeleton Editor");
  EXPECT_NE(dynamic_cast<vxGlobalSkeletonEdit*>(frame->GetNotebook()->GetPage(0)), nullptr);
  EXPECT_EQ(frame->Tracker().GetType(0), vxt_GLOBSKEL);
  EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(vxID_GLOBALSKELETONS));
  // Close Tab is enabled only while a tab exists.
  EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(vxID_CLOSETAB));
  vxtest::SendCommand(frame, vxID_CLOSETAB);
  EXPECT_EQ(frame->GetNotebook()->GetPageCount(), 0u);
  EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(vxID_GLOBALSKELETONS));
  frame->Destroy();
  vxtest::WaitFor([&] { return !frame; });
  mainskelc.reset();
  globalsettings::globaldirs.reset();
}

// The shipped skeletons at the frame's first size, every kind of panel and
// page shown in turn: every name whole in the list, every template box wide
// enough for a line of markup, nothing cramped (and no GTK complaint).
TEST(SkeletonEditorTab, TheShippedSkeletonsAreReadableAtTheFramesFirstSize) {
  vxtest::ScopedTempDir dir;
  globalsettings::LoadAllSettings();
  ASSERT_TRUE(vxtest::CopyDataFile("htmlskel.dat"));
  vxtest::MessageRecorder messages;
  LoadSkeletons();
  EXPECT_EQ(messages.Count(), 0u);
  wxWeakRef<VorlixFrame> frame(new VorlixFrame(nullptr, -1));
  frame->Show();
  // Waits until the frame is shown so its first size is final before it is compared.
  vxtest::WaitFor([&] { return frame->IsShown(); });
  ASSERT_EQ(frame->GetSize(), wxSize(1000, 750));
  {
    SCOPED_TRACE("opening");
    vxtest::SendCommand(frame, vxID_GLOBALSKELETONS);
    vxtest::PumpEvents();
  }
  auto* editor = dynamic_cast<vxGlobalSkeletonEdit*>(frame->GetNotebook()->GetCurrentPage());
  ASSERT_NE(editor, nullptr);
  vxtest::PumpEvents();

  wxListBox* list = editor->GetList();
  ASSERT_EQ(list->GetCount(), 6u);
  for (unsigned i = 0; i < list->GetCount(); ++i)
    EXPECT_LE(list->GetTextExtent(list->GetString(i)).x, list->GetClientSize().x) << list->GetString(i);
  // Forty character widths of the editor's font count as enough for a line of markup.
  const int readable = 40 * editor->GetCharWidth();
  for (int i = 0; i < int(list->GetCount()); ++i) {
    SCOPED_TRACE(list->GetString(i).utf8_string());
    list->SetSelection(i);
    vxtest::SendCommand(editor, vxID_SKELLIST, wxEVT_LISTBOX);
    vxSkelEditCore* panel = editor->ShownPanel();
    // Checked again for each skeleton, since a different kind shows a different panel.
    EXPECT_THAT(vxtest::CrampedWindows(editor), ::testing::IsEmpty()) << i;
    wxNotebook* pages = panel->GetPages();
    for (size_t n = 0; n < pages->GetPageCount(); ++n) {
      pages->SetSelection(n);
      // Lets the page lay out before its boxes are measured; only text boxes that are direct
      // children of the page are checked.
      vxtest::PumpEvents();
      for (wxWindow* child : pages->GetPage(n)->GetChildren()) {
        if (auto* box = dynamic_cast<wxTextCtrl*>(child)) {
          EXPECT_GE(box->GetSize().x, readable) << list->GetString(i) << ", " << pages->GetPageText(n);
        }
      }
    }
  }
  frame->Destroy();
  vxtest::WaitFor([&] { return !frame; });
  mainskelc.reset();
  globalsettings::globaldirs.reset();
}

}  // namespace
