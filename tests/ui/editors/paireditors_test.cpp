// Pairing filter editors in the filter-map editor: loading, saving and the
// refusals under "There is a problem with this Pairing Filter.".
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <vector>

#include "editors/ui/filtermapeditor.h"
#include "editors/ui/paireditors.h"
#include "editortest.h"
#include "filters/pairfilters.h"

namespace vxtest {
namespace {

// The caption of every refusal message in these tests; the text under it gives the reason.
const char* const kProblem = "There is a problem with this Pairing Filter.";

class PairEditorTest : public EditorTest {
 protected:
  // AddFilter from the shared fixture makes the filter, and the static_cast relies on type naming
  // a pairing filter. The name sets go in in order, then the specials, which are empty by default.
  vxPairFilterCore* AddPair(const wxString& type, const wxString& name,
                            std::initializer_list<const char*> sets,
                            const wxString& specials = wxString()) {
    auto* filter = static_cast<vxPairFilterCore*>(AddFilter(type, name));
    EXPECT_NE(filter, nullptr);
    for (const char* set : sets) filter->AddNameset(set);
    filter->AddSpecials(specials);
    return filter;
  }
  template <class E>
  auto* Panel() {
    auto* editor = dynamic_cast<E*>(Shown());
    EXPECT_NE(editor, nullptr);
    return editor->GetLeafPanel();
  }
};

TEST_F(PairEditorTest, ListFilterShowsItsSetsAndSavesThemInOrder) {
  vxPairFilterCore* filter =
      AddPair("PairFilterList", "list", {"Harry;HP", "Ginny", "Hermione;Mione"}, "Hinny");
  filter->SetSeparators("/&");
  filter->GetFlagsRef().spacesep = false;
  const wxString before = filter->ToString();
  OpenHost();
  Pick("list");
  vxPairFilEditPanelList* panel = Panel<vxPairFL_Editor>();
  // The first set goes to the first box, the other sets to one line each in the others box, and
  // the specials to the keywords box.
  EXPECT_EQ(panel->GetFirstBox()->GetValue(), "Harry;HP");
  EXPECT_EQ(panel->GetOthersBox()->GetValue(), "Ginny\nHermione;Mione");
  EXPECT_EQ(panel->GetKeywordsBox()->GetValue(), "Hinny");
  EXPECT_EQ(panel->GetSeparatorsBox()->GetValue(), "/&");
  const bool options[4] = {false, false, true, true};
  // The four option boxes are compared, in index order, with the flags the filter was given.
  for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(panel->GetOptionBox(i)->GetValue(), options[i]);

  ClickId(Editor(), vxID_FME_SAVE);
  // Saving what was loaded is silent and gives back the same ToString text, a full round trip.
  EXPECT_EQ(rec_.Count(), 0u);
  EXPECT_EQ(map_.GetItem("list")->ToString(), before);

  // An empty keywords box gives no special patterns.
  Type(panel->GetKeywordsBox(), "  ");
  ClickId(Editor(), vxID_FME_SAVE);
  const auto* saved = dynamic_cast<const vxPairFilterList*>(map_.GetItem("list"));
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->GetSpecials(), "");
  EXPECT_EQ(saved->GetNamesetCount(), 3u);
}

TEST_F(PairEditorTest, RefusedContentsSayWhyOnceAndKeepTheFilter) {
  AddPair("PairFilterMultiple", "multi", {"Ann", "Bob"});
  AddPair("PairFilterSingle", "single", {"Ann", "Bob"});
  AddPair("PairFilterList", "list", {"Ann", "Bob"});
  OpenHost();
  const wxString people = "There must be at least two people (lines) in the names box.";
  const wxString names = "Neither of the names (or names list) should be empty.";
  const wxString seps = "Is is not valid for the separators to be empty.";
  auto expectRefused = [&](const char* name, const wxString& message) {
    SCOPED_TRACE(name);
    ClickId(Editor(), vxID_FME_SAVE);
    ASSERT_EQ(rec_.Count(), 1u);
    EXPECT_EQ(rec_.Messages()[0].caption, kProblem);
    EXPECT_EQ(wxString::FromUTF8(rec_.Messages()[0].text), message);
    rec_.Clear();
    // Each refusal leaves the stored filter as it was made: two name sets and the separators it
    // started with.
    const auto* kept = static_cast<const vxPairFilterCore*>(map_.GetItem(name));
    EXPECT_EQ(kept->GetNamesetCount(), 2u);
    EXPECT_EQ(kept->GetSeparators(), "/&X+");
  };

  Pick("multi");
  vxPairFilEditPanelMulti* multi = Panel<vxPairFM_Editor>();
  // Only one of these lines holds a name, so the box counts as fewer than two people.
  Type(multi->GetPeopleBox(), "\n  \nAnn\n\n   \n");
  expectRefused("multi", people);
  // Blanks alone in the separators box: that message comes first and alone.
  Type(multi->GetSeparatorsBox(), "   ");
  expectRefused("multi", seps);
  // Without the check first, the panel refuses on its own.
  EXPECT_EQ(Shown()->GetFilter(), nullptr);
  EXPECT_EQ(rec_.Count(), 1u);
  rec_.Clear();
  // Valid contents go back in before moving on, because leaving a filter tries to save it.
  Type(multi->GetSeparatorsBox(), "/");
  Type(multi->GetPeopleBox(), "Ann\nBob");

  Pick("single");
  // Cleared after the pick, so only this filter's refusal is counted.
  rec_.Clear();
  vxPairFilEditPanelSingle* single = Panel<vxPairFS_Editor>();
  Type(single->GetSecondBox(), "  ");
  expectRefused("single", names);
  Type(single->GetSecondBox(), "Bob");

  Pick("list");
  rec_.Clear();
  vxPairFilEditPanelList* list = Panel<vxPairFL_Editor>();
  Type(list->GetOthersBox(), "\n \n");
  expectRefused("list", names);
}

TEST_F(PairEditorTest, SwitchingBetweenSingleFiltersShowsOnlyTheNewOne) {
  // Three single filters: full, with both names and keywords; keywords, with keywords only; and
  // one, with just a first name.
  AddPair("PairFilterSingle", "full", {"Buffy;Buff", "Spike"}, "Spuffy");
  AddPair("PairFilterSingle", "keywords", {}, "Bangel");
  AddPair("PairFilterSingle", "one", {"Willow"});
  OpenHost();
  Pick("full");
  vxPairFS_Editor* editor = dynamic_cast<vxPairFS_Editor*>(Shown());
  ASSERT_NE(editor, nullptr);
  vxPairFilEditPanelSingle* panel = editor->GetLeafPanel();
  EXPECT_EQ(panel->GetFirstBox()->GetValue(), "Buffy;Buff");
  EXPECT_EQ(panel->GetSecondBox()->GetValue(), "Spike");

  Pick("keywords");
  EXPECT_EQ(rec_.Count(), 0u);
  // The same editor instance is reused. Loading a filter without names empties both name boxes
  // instead of keeping full's names.
  EXPECT_EQ(Shown(), editor);
  EXPECT_EQ(panel->GetFirstBox()->GetValue(), "");
  EXPECT_EQ(panel->GetSecondBox()->GetValue(), "");
  EXPECT_EQ(panel->GetKeywordsBox()->GetValue(), "Bangel");

  // Leaving the filter without names tries to save it, and says why not.
  Pick("one");
  ASSERT_EQ(rec_.Count(), 1u);
  EXPECT_EQ(rec_.Messages()[0].caption, kProblem);
  EXPECT_EQ(Shown(), editor);
  EXPECT_EQ(panel->GetFirstBox()->GetValue(), "Willow");
  EXPECT_EQ(panel->GetSecondBox()->GetValue(), "");
  EXPECT_EQ(panel->GetKeywordsBox()->GetValue(), "");
}

// A box, or a line of a box, that holds no name once trimmed and split is
// refused with a message naming it; empty items beside a name are dropped.
TEST_F(PairEditorTest, BoxesWithoutANameAreRefusedAndNeverSkipped) {
  AddPair("PairFilterSingle", "single", {"Ann", "Bob"});
  AddPair("PairFilterList", "list", {"Ann", "Bob"});
  AddPair("PairFilterMultiple", "multi", {"Ann", "Bob"});
  OpenHost();
  // An empty box argument means the save must pass without a message. Otherwise the single message
  // must name the box, as in "box of the first person".
  auto save = [&](const char* name, const wxString& box) {
    SCOPED_TRACE(name);
    rec_.Clear();
    ClickId(Editor(), vxID_FME_SAVE);
    if (box.empty()) {
      EXPECT_EQ(rec_.Count(), 0u);
      return;
    }
    ASSERT_EQ(rec_.Count(), 1u);
    EXPECT_EQ(rec_.Messages()[0].caption, kProblem);
    EXPECT_NE(wxString::FromUTF8(rec_.Messages()[0].text).find("box of " + box), wxString::npos)
        << rec_.Messages()[0].text;
    // The filter keeps its names.
    EXPECT_EQ(static_cast<const vxPairFilterCore*>(map_.GetItem(name))->GetNameset(0), "Ann");
  };
  auto sets = [&](const char* name) {
    std::vector<wxString> out;
    const auto* filter = static_cast<const vxPairFilterCore*>(map_.GetItem(name));
    for (size_t i = 0; i < filter->GetNamesetCount(); ++i) out.push_back(filter->GetNameset(i));
    return out;
  };

  Pick("single");
  vxPairFilEditPanelSingle* single = Panel<vxPairFS_Editor>();
  // " ; " trims and splits into nothing, so the first box is refused even though the second still
  // holds Bob.
  Type(single->GetFirstBox(), " ; ");
  save("single", "the first person");
  Type(single->GetFirstBox(), "Cid");
  Type(single->GetSecondBox(), ";;");
  save("single", "the second person");
  // " Dee;; " keeps Dee and drops the empty items beside it, so the save passes with Cid and Dee.
  Type(single->GetSecondBox(), " Dee;; ");
  save("single", "");
  EXPECT_EQ(sets("single"), (std::vector<wxString>{"Cid", "Dee"}));

  Pick("list");
  vxPairFilEditPanelList* list = Panel<vxPairFL_Editor>();
  Type(list->GetFirstBox(), " ; ");
  Type(list->GetOthersBox(), "Cid\nDee");
  save("list", "the first person");
  Type(list->GetFirstBox(), "Ann");
  // One line without a name is refused even among named lines, while an empty line or an empty
  // item beside Cid is dropped.
  Type(list->GetOthersBox(), "Cid\n ; \n\nDee");
  save("list", "the other people");
  Type(list->GetOthersBox(), "Cid;;\n\nDee");
  save("list", "");
  EXPECT_EQ(sets("list"), (std::vector<wxString>{"Ann", "Cid", "Dee"}));

  Pick("multi");
  vxPairFilEditPanelMulti* multi = Panel<vxPairFM_Editor>();
  // A line holding only ';' is refused, yet an empty line is dropped and ";Bob" gives Bob.
  Type(multi->GetPeopleBox(), "Ann\n;\nBob");
  save("multi", "the people to be paired");
  Type(multi->GetPeopleBox(), "Ann\n\n;Bob");
  save("multi", "");
  EXPECT_EQ(sets("multi"), (std::vector<wxString>{"Ann", "Bob"}));
}

}  // namespace
}  // namespace vxtest
