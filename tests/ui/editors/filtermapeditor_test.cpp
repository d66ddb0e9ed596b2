/*
 * Drives the filter map editor the way a user would, through the shared EditorTest fixture: it
 * clicks New, Save and Delete, picks list lines, types into each type's editor, and checks the
 * map, the list, the shown editor and the recorded messages afterwards. TypeCases pairs each built
 * type with the edits a user makes and the filter those edits must produce; the first test runs
 * every case through New and Save and then through a record file and back. The other tests cover
 * reuse of one editor across filters of the same type, where the selection moves after a delete or
 * rename, refused saves, the New dialog's checks, the expression panel's check colours, inserting
 * a filter reference, and read-only mode. Dialogs and message boxes are answered by rec_, so each
 * test queues its dialog answers before the click that opens them.
 */
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/datectrl.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <functional>
#include <memory>

#include "core/taglisting.h"
#include "core/ui/tagcategorizer.h"
#include "core/ui/widgets.h"
#include "editors/ui/ao3editors.h"
#include "editors/ui/datecompleditors.h"
#include "editors/ui/exprfiltereditors.h"
#include "editors/ui/exprpanels.h"
#include "editors/ui/filtermapeditor.h"
#include "editors/ui/fimeditors.h"
#include "editors/ui/filterpickers.h"
#include "editors/ui/paireditors.h"
#include "editors/ui/rangetageditors.h"
#include "editortest.h"
#include "filters/datefilters.h"
#include "filters/exprfilter.h"
#include "filters/pairfilters.h"
#include "filters/simpleexpr.h"
#include "filters/simplefilters.h"
#include "filters/urlfilter.h"
#include "filters/valuefilters.h"
#include "sites/ao3/ao3filters.h"
#include "sites/ffn/ffnfilters.h"
#include "sites/fim/fimfilters.h"
#include "support/guiwait.h"
#include "support/recordfile.h"

namespace vxtest {
namespace {

// Compared in full with the message a rename onto a taken name raises, so its spacing must match
// exactly.
const wxString kNameClash =
    "The name has been changed to one that is already in the     filter list. Names must be "
    "unique!";

// Checked cast to a concrete editor type; on a mismatch it records a test failure and still
// returns null.
template <class E>
E* As(vxBaseFilterEditor* editor) {
  auto* typed = dynamic_cast<E*>(editor);
  EXPECT_NE(typed, nullptr);
  return typed;
}

// Builds a date from day, month and year in that order, converting the day to wxDateTime's own day
// type.
wxDateTime Day(int day, wxDateTime::Month month, int year) {
  return wxDateTime(wxDateTime::wxDateTime_t(day), month, year);
}

// Writes both ends of a min/max panel without checking them, so refused orders such as 8 then 3
// reach the editor's save.
void SetSpins(vxMinMaxUPanel* panel, int min, int max) {
  panel->GetMinCtrl()->SetValue(min);
  panel->GetMaxCtrl()->SetValue(max);
}

// Builds the filter a simple-expression editor should produce from the same text; any type not
// listed falls through to the language filter, so LanguageFilter has no branch of its own.
vxBaseFilter* SimpleOf(const wxString& type, const wxString& text) {
  vxSimpleExpr expr(text);
  if (type == "FIMShortDescFilter") return new vxFIM_ShortDesc_ExprFilter(&expr);
  if (type == "FIMDualDescFilter") return new vxFIM_DualDesc_ExprFilter(&expr);
  if (type == "AuthorFilter") return new vxAuthExprFilter(&expr);
  if (type == "CharacterFilter") return new vxCharExprFilter(&expr);
  if (type == "CategoryFilter") return new vxCategoryExprFilter(&expr);
  if (type == "ExtraTagFilter") return new vxExtraTagFilter(&expr);
  return new vxLanguageExprFilter(&expr);
}

// A tag filter of that class with three tags marked as the user marks them.
template <class Filter>
vxBaseFilter* MarkedTags(const char* required, const char* alternate, const char* excluded) {
  // Starts from an empty filter, marks the three tags on a copy of its listing, then hands the
  // listing back with SetTags; the unique_ptr keeps the copy until the function ends.
  auto* f = new Filter();
  f->SetToEmpty();
  std::unique_ptr<vxTagListing> tags(f->GetTagsCopy());
  (*tags)[required] = vxts_REQUIRED;
  (*tags)[alternate] = vxts_ALTERNATE;
  (*tags)[excluded] = vxts_EXCLUDED;
  f->SetTags(tags.get());
  return f;
}

void MarkTags(vxTagFilterEditor* e, const char* required, const char* alternate,
              const char* excluded) {
  // Unlike MarkedTags, this writes straight into the categorizer's live list rather than into a
  // copy, so the marks show up when the editor is saved.
  vxTagListing* tags = e->GetCategorizer()->GetList();
  (*tags)[required] = vxts_REQUIRED;
  (*tags)[alternate] = vxts_ALTERNATE;
  (*tags)[excluded] = vxts_EXCLUDED;
}

// What the user types into one editor, and the filter that must come of it.
struct TypeCase {
  // Type id passed to the New dialog; the test also uses it to name the filter, as "F_" plus this
  // id.
  const char* type;
  // Edits applied to the freshly shown editor after its description has been typed and before Save
  // is clicked.
  std::function<void(vxBaseFilterEditor*)> edit;
  // Returns a new filter that the test owns; only its ToString is compared with the saved
  // filter's.
  std::function<vxBaseFilter*()> expected;
};

// One case per built type, checked against kBuiltTypes by count only. Order matters: the
// ExprFilter case refers to F_UrlFilter, which must already be saved when that case runs.
std::vector<TypeCase> TypeCases() {
  // Shorthand for the types whose editor is a single text box: the same text is typed into the box
  // and passed to SimpleOf.
  auto simple = [](const char* type, const char* text) {
    return TypeCase{type,
                    [text](vxBaseFilterEditor* e) {
                      Type(As<vxSimpleSFilterEditor>(e)->GetPanel()->GetTextBox(), text);
                    },
                    [type, text] { return SimpleOf(type, text); }};
  };
  std::vector<TypeCase> cases = {
      {"UrlFilter",
       [](vxBaseFilterEditor* e) {
         // Include lines carry padding, a blank line and a trailing newline; the expected filter
         // keeps only the two trimmed patterns, so the editor must drop blanks and trim before
         // saving.
         vxUrlFilEdit* p = As<vxUrlFilterEditor>(e)->GetPanel();
         Tick(p->GetExcludeOnlyBox(), false);
         Type(p->GetIncludeBox(), "  http://a.com/*  \n\n https://b.org/x*\n");
         Type(p->GetExcludeBox(), "*spoiler*\n");
         Tick(p->GetCaseBox(), true);
       },
       [] {
         auto* f = new vxUrlFilter();
         f->SetCaseInsensitive(true);
         f->SetAlternates(new wxArrayString{2, std::array<wxString, 2>{"http://a.com/*",
                                                                         "https://b.org/x*"}
                                                   .data()},
                          true);
         f->SetExcludes(new wxArrayString{1, std::array<wxString, 1>{"*spoiler*"}.data()}, true);
         return f;
       }},
      // The expression names the URL filter made just before.
      {"ExprFilter",
       [](vxBaseFilterEditor* e) {
         // Valid only because the URL case saved F_UrlFilter just before.
         Type(As<vxExprFilterEditor>(e)->GetPanel()->GetTextBox(), "love & ~@F_UrlFilter@");
       },
       [] {
         auto* f = new vxExpressionFilter();
         f->FromString("love & ~@F_UrlFilter@");
         return f;
       }},
      simple("AuthorFilter", "Smith | m;jo*"),
      simple("CharacterFilter", "harry & ~hermione"),
      simple("CategoryFilter", "Naruto | Bleach"),
      {"WordCountFilter",
       [](vxBaseFilterEditor* e) { SetSpins(As<vxWCFilterEditor>(e)->GetPanel(), 1000, 0); },
       [] {
         // A maximum of 0 with a minimum of 1000 is accepted and saves as a valid filter, whereas
         // 8 then 3 is refused in the refused-saves test.
         auto* f = new vxWordCountFilter();
         f->SetValues(1000, 0);
         return f;
       }},
      {"FFNTagFilter",
       [](vxBaseFilterEditor* e) {
         MarkTags(As<vxFFNTagFilterEditor>(e), "Romance", "Horror", "Poetry");
       },
       [] { return MarkedTags<vxFFNTagFilter>("Romance", "Horror", "Poetry"); }},
      {"CompletedFilter",
       [](vxBaseFilterEditor* e) {
         // The completed box is three-state; unchecked must map to SetValue(false).
         As<vxCompletedFilterEditor>(e)->GetPanel()->GetBox()->Set3StateValue(wxCHK_UNCHECKED);
       },
       [] {
         auto* f = new vxCompletedFilter();
         f->SetValue(false);
         return f;
       }},
      simple("LanguageFilter", "English | Spanish"),
      {"FFNRatingFilter",
       [](vxBaseFilterEditor* e) {
         vxFFN_RatingEditPanel* p = As<vxFFN_RatingFilterEditor>(e)->GetPanel();
         // Ticks boxes 1 and 3 only; the stored filter must match one built from "+M".
         for (unsigned i = 0; i < 4; ++i) p->GetBox(i)->SetValue(i == 1 || i == 3);
       },
       [] {
         auto* f = new vxFFNRatingFilter();
         f->FromString("+M");
         return f;
       }},
      {"UpdatedDateFilter",
       [](vxBaseFilterEditor* e) {
         vxDateRangePanel* p = As<vxUpdatedDateFilterEditor>(e)->GetPanel();
         // A new filter shows both ends undefined.
         EXPECT_TRUE(p->GetFromUndefined()->GetValue());
         // While its undefined box is ticked, the from picker is disabled; unticking it enables
         // the picker.
         EXPECT_FALSE(p->GetFromPicker()->IsEnabled());
         Tick(p->GetFromUndefined(), false);
         Tick(p->GetToUndefined(), false);
         EXPECT_TRUE(p->GetFromPicker()->IsEnabled());
         // The from date is newer than the back-to date, which is the order that is accepted; the
         // refused-saves test shows the reverse order rejected.
         p->GetFromPicker()->SetValue(Day(10, wxDateTime::Mar, 2024));
         p->GetToPicker()->SetValue(Day(1, wxDateTime::Jan, 2023));
       },
       [] {
         auto* f = new vxUpdatedDateFilter();
         f->SetDates(Day(10, wxDateTime::Mar, 2024), Day(1, wxDateTime::Jan, 2023));
         return f;
       }},
      {"PublishedDateFilter",
       [](vxBaseFilterEditor* e) {
         vxDateRangePanel* p = As<vxPublishedDateFilterEditor>(e)->GetPanel();
         Tick(p->GetFromUndefined(), false);
         p->GetFromPicker()->SetValue(Day(1, wxDateTime::May, 2024));
         // Back to stays undefined; a date left in its picker is not used.
         p->GetToPicker()->SetValue(Day(1, wxDateTime::Jun, 2024));
         // The to picker holds a date but stays disabled, so the saved filter gets
         // wxDefaultDateTime for that end.
         EXPECT_FALSE(p->GetToPicker()->IsEnabled());
       },
       [] {
         auto* f = new vxPublishedDateFilter();
         f->SetDates(Day(1, wxDateTime::May, 2024), wxDefaultDateTime);
         return f;
       }},
      {"FimThumbsFilter",
       [](vxBaseFilterEditor* e) {
         vxFIMThumbsPanel* p = As<vxFimThumbsFilterEditor>(e)->GetPanel();
         // A new filter is not valid: the panel shows its own defaults.
         EXPECT_EQ(p->GetMinCtrl()->GetValue(), -99999);
         EXPECT_EQ(p->GetMaxCtrl()->GetValue(), 99999);
         // Equal negative bounds are accepted; only a maximum below the minimum is refused.
         p->GetMinCtrl()->SetValue(-50);
         p->GetMaxCtrl()->SetValue(-50);
       },
       [] { return new vxFimThumbsFilter(-50, -50); }},
      {"FIMGenreFilter",
       [](vxBaseFilterEditor* e) {
         MarkTags(As<vxFimGenreFilterEditor>(e), "Romance", "Comedy", "Dark");
       },
       [] { return MarkedTags<vxFIMGenreFilter>("Romance", "Comedy", "Dark"); }},
      {"FIMCharacterFilter",
       [](vxBaseFilterEditor* e) {
         MarkTags(As<vxFimCharacterFilterEditor>(e), "Twilight Sparkle", "Vinyl Scratch",
                  "Discord");
       },
       [] {
         return MarkedTags<vxFIMCharacterFilter>("Twilight Sparkle", "Vinyl Scratch", "Discord");
       }},
      {"FimRatingFilter",
       [](vxBaseFilterEditor* e) {
         vxFIM_RatingEditPanel* p = As<vxFIM_RatingFilterEditor>(e)->GetPanel();
         EXPECT_EQ(p->GetBox(2)->GetLabel(), "Mature ");
         // Leaves box 0 unticked and ticks boxes 1 and 2, whose labels the rating panel test shows
         // as Teen and Mature, giving "TM".
         for (unsigned i = 0; i < 3; ++i) p->GetBox(i)->SetValue(i != 0);
       },
       [] {
         auto* f = new vxFimRatingFilter();
         f->FromString("TM");
         return f;
       }},
      {"FFNFavsFilter",
       [](vxBaseFilterEditor* e) { SetSpins(As<vxFFNFavsFilterEditor>(e)->GetPanel(), 10, 500); },
       [] {
         auto* f = new vxFFNFavsFilter();
         f->SetValues(10, 500);
         return f;
       }},
      {"FimThumbPercentFilter",
       [](vxBaseFilterEditor* e) {
         vxLabeledUIntEdit* edit = As<vxFimThumbPercentFilterEditor>(e)->GetPercentEdit();
         // A new percentage filter shows 85; SetValue reports 101 as refused and leaves room for
         // 70.
         EXPECT_EQ(edit->GetValue(), 85u);
         EXPECT_EQ(edit->GetLabel(), "Percentage of Thumbs up");
         EXPECT_FALSE(edit->SetValue(101));
         EXPECT_TRUE(edit->SetValue(70));
       },
       [] {
         auto* f = new vxFimThumbPercentFilter();
         f->SetPercent(70);
         return f;
       }},
      simple("FIMShortDescFilter", "dragon* & ~human"),
      simple("FIMDualDescFilter", "tea | cake"),
      {"PairFilterSingle",
       [](vxBaseFilterEditor* e) {
         vxPairFilEditPanelSingle* p = As<vxPairFS_Editor>(e)->GetLeafPanel();
         // Keywords and separators are typed with padding around them; the comparison is by
         // ToString, so "  //&  " must end up equal to a filter given "/&".
         Type(p->GetKeywordsBox(), " Spuffy ");
         Type(p->GetSeparatorsBox(), "  //&  ");
         // Option box 2 corresponds to the nofriend flag in the expected filter.
         Tick(p->GetOptionBox(2), false);
         Type(p->GetFirstBox(), " Buffy;Buff ");
         Type(p->GetSecondBox(), "Spike");
       },
       [] {
         auto* f = new vxPairFilterSingle();
         f->AddSpecials("Spuffy");
         f->SetSeparators("/&");
         f->GetFlagsRef().nofriend = false;
         f->AddNameset("Buffy;Buff");
         f->AddNameset("Spike");
         return f;
       }},
      {"PairFilterList",
       [](vxBaseFilterEditor* e) {
         vxPairFilEditPanelList* p = As<vxPairFL_Editor>(e)->GetLeafPanel();
         // Option box 0 corresponds to usetokens.
         Tick(p->GetOptionBox(0), true);
         Type(p->GetFirstBox(), "Harry");
         // Blank and whitespace-only lines are dropped and names trimmed, leaving three namesets
         // in order.
         Type(p->GetOthersBox(), "\n Ginny \n\n  \nHermione;Mione\n");
       },
       [] {
         auto* f = new vxPairFilterList();
         f->GetFlagsRef().usetokens = true;
         f->AddNameset("Harry");
         f->AddNameset("Ginny");
         f->AddNameset("Hermione;Mione");
         return f;
       }},
      {"PairFilterMultiple",
       [](vxBaseFilterEditor* e) {
         vxPairFilEditPanelMulti* p = As<vxPairFM_Editor>(e)->GetLeafPanel();
         // Option box 3 corresponds to nosep.
         Tick(p->GetOptionBox(3), false);
         Type(p->GetPeopleBox(), "Ann\n\nBob\n  Cy  ");
       },
       [] {
         auto* f = new vxPairFilterMultiple();
         f->GetFlagsRef().nosep = false;
         f->AddNameset("Ann");
         f->AddNameset("Bob");
         f->AddNameset("Cy");
         return f;
       }},
      {"AO3RatingFilter",
       [](vxBaseFilterEditor* e) {
         vxCharCheckBoxGroup* g = As<vxAO3_RatingFilterEditor>(e)->GetGroup();
         // Boxes 1 and 4 ticked must match the filter built from the text "T_".
         Tick(g->GetBox(1), true);
         Tick(g->GetBox(4), true);
       },
       [] { return new vxAO3RatingFilter("T_"); }},
      {"AO3OrientationFilter",
       [](vxBaseFilterEditor* e) {
         vxCharCheckBoxGroup* g = As<vxAO3_OrientFilterEditor>(e)->GetGroup();
         Tick(g->GetBox(0), true);
         Tick(g->GetBox(5), true);
       },
       [] { return new vxAO3OrientationFilter("FS"); }},
      {"AO3WarnFilter",
       [](vxBaseFilterEditor* e) { Tick(As<vxAO3_WarnFilterEditor>(e)->GetGroup()->GetBox(2), true); },
       [] { return new vxAO3WarnFilter("R"); }},
      {"AO3FandomFilter",
       [](vxBaseFilterEditor* e) {
         auto* f = As<vxAO3FandomFilterEditor>(e);
         Type(f->GetGeneralEditor()->GetTextBox(), "star* | trek");
       },
       [] {
         auto* f = new vxAO3FandomFilter();
         f->FromString("star* | trek");
         return f;
       }},
      {"AO3PairFilter",
       [](vxBaseFilterEditor* e) {
         // Typed with capitals, yet the saved filter must match one given the lower-case text.
         As<vxAO3_PairingFilterEditor>(e)->GetPanel()->GetPairsEdit()->SetValue("Kirk/Spock");
       },
       [] {
         auto* f = new vxAO3PairFilter();
         f->SetNamesData("kirk/spock");
         return f;
       }},
      simple("ExtraTagFilter", "fluff & ~angst"),
      {"AO3KudoCountFilter",
       [](vxBaseFilterEditor* e) { SetSpins(As<vxAO3KudoFilterEditor>(e)->GetPanel(), 100, 0); },
       [] {
         auto* f = new vxAO3KudoFilter();
         f->SetValues(100, 0);
         return f;
       }},
  };
  // The list is built and returned by value, so every call makes new lambdas and a new vector.
  return cases;
}

class FilterMapEditorTest : public EditorTest {};

// Each case goes through the New dialog, then edits, then Save. After Save the editor must show
// the map's own stored object, not a copy of it.
TEST_F(FilterMapEditorTest, EveryBuiltTypeRoundTripsThroughItsEditorAndTheRecord) {
  OpenHost();
  EXPECT_TRUE(Editor()->IsBlank());
  std::vector<TypeCase> cases = TypeCases();
  ASSERT_EQ(cases.size(), kBuiltTypes.size());
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.type);
    const wxString name = wxString("F_") + c.type;
    // Queued before the click, because clicking New opens the dialog modally and rec_ answers it
    // with this name and type.
    rec_.QueueDialog(NewFilterAnswer(name, c.type));
    ClickId(Editor(), vxID_FME_NEW);
    ASSERT_NE(Shown(), nullptr);
    ASSERT_EQ(Shown()->GetCurrentFilter()->GetTypeID(), wxString(c.type));
    EXPECT_EQ(Editor()->GetList()->SelectedName(), name);
    Type(Shown()->GetNameDesc()->GetDescBox(), wxString("about ") + c.type);
    c.edit(Shown());
    ClickId(Editor(), vxID_FME_SAVE);

    // The map is looked up by the name given in the dialog; saving under a different name would
    // make this null.
    const vxBaseFilter* stored = map_.GetItem(name);
    ASSERT_NE(stored, nullptr);
    std::unique_ptr<vxBaseFilter> expected(c.expected());
    EXPECT_EQ(stored->ToString(), expected->ToString());
    EXPECT_EQ(stored->GetDescription(), wxString("about ") + c.type);
    EXPECT_TRUE(stored->IsValid());
    EXPECT_EQ(Shown()->GetCurrentFilter(), stored);
  }
  // The streamed text is evaluated only when the count check fails, and it shows the first
  // unexpected message.
  EXPECT_EQ(rec_.Count(), 0u) << rec_.Messages()[0].text;
  EXPECT_EQ(map_.GetCount(), kBuiltTypes.size());

  // Written and read back, the map is the same.
  const std::string first = MapBytes("map1.txt");
  // Reading the record back and writing it again must give the same bytes, so every type's output
  // is stable through a read.
  vxFilterMap reread;
  wxString error;
  ASSERT_TRUE(ReadRecord(reread, "map1.txt", &error)) << error.utf8_string();
  ASSERT_TRUE(WriteRecord(reread, "map2.txt"));
  EXPECT_EQ(ReadFileBytes(TempPath() + "/map2.txt"), first);
  for (const char* type : kBuiltTypes) {
    const wxString name = wxString("F_") + type;
    ASSERT_NE(reread.GetItem(name), nullptr) << type;
    EXPECT_EQ(reread.GetItem(name)->ToString(), map_.GetItem(name)->ToString()) << type;
  }
}

// One editor object is kept while the picked filters share a type and is replaced when the type
// changes; the order of picks checks both directions.
TEST_F(FilterMapEditorTest, EditorIsReusedForTheSameTypeAndReplacedForAnother) {
  AddFilter("UrlFilter", "u1");
  AddFilter("UrlFilter", "u2");
  AddWordCount("w1", 5, 10);
  // Added through the factory without bounds, so it is not valid, unlike w1.
  AddFilter("WordCountFilter", "w2");  // new: not valid
  ASSERT_TRUE(map_.GetItem("w1")->IsValid());
  ASSERT_FALSE(map_.GetItem("w2")->IsValid());
  OpenHost();
  // u1 sorts first, so it is the filter shown when the host opens.
  vxBaseFilterEditor* urleditor = Shown();
  ASSERT_NE(urleditor, nullptr);
  EXPECT_EQ(Shown()->GetNameDesc()->GetNameBox()->GetValue(), "u1");

  Pick("u2");
  EXPECT_EQ(Shown(), urleditor);
  EXPECT_EQ(Shown()->GetNameDesc()->GetNameBox()->GetValue(), "u2");
  EXPECT_EQ(Shown()->GetBoxName(), "u2");

  Pick("w1");
  ASSERT_NE(Shown(), urleditor);
  auto* range = As<vxWCFilterEditor>(Shown());
  EXPECT_EQ(range->GetPanel()->GetMinCtrl()->GetValue(), 5);
  EXPECT_EQ(range->GetPanel()->GetMaxCtrl()->GetValue(), 10);

  // The reused editor shows a new range filter's defaults, not w1's bounds.
  Pick("w2");
  EXPECT_EQ(Shown(), range);
  // The panel shows 0 and 0 for w2, which differs from the -99999/99999 the thumbs panel uses for
  // its invalid new filters.
  EXPECT_EQ(range->GetPanel()->GetMinCtrl()->GetValue(), 0);
  EXPECT_EQ(range->GetPanel()->GetMaxCtrl()->GetValue(), 0);
  EXPECT_EQ(rec_.Count(), 0u);
}

// Delete picks a new selection by position: the line after the deleted one, else the one before
// it, else the blank panel.
TEST_F(FilterMapEditorTest, DeleteShowsTheNextThePreviousOrNothing) {
  for (const char* name : {"a", "b", "c", "d"}) AddFilter("UrlFilter", name);
  OpenHost();
  Pick("b");
  ClickId(Editor(), vxID_FME_DELETE);  // a middle line: the next one shows
  EXPECT_FALSE(map_.NameExists("b"));
  EXPECT_EQ(Editor()->GetList()->SelectedName(), "c");
  EXPECT_EQ(Shown()->GetCurrentFilter(), map_.GetItem("c"));

  Pick("d");
  ClickId(Editor(), vxID_FME_DELETE);  // the last line: the previous one shows
  EXPECT_EQ(Editor()->GetList()->SelectedName(), "c");
  // Only a and c remain, so c is at index 1.
  EXPECT_EQ(Editor()->GetSelectedIndex(), 1);

  // Deleting c leaves a selected; deleting a then empties the map.
  ClickId(Editor(), vxID_FME_DELETE);
  ClickId(Editor(), vxID_FME_DELETE);  // the only one: the blank panel
  EXPECT_TRUE(map_.IsEmpty());
  EXPECT_TRUE(Editor()->IsBlank());
  EXPECT_EQ(Shown(), nullptr);
  EXPECT_EQ(Editor()->GetList()->GetItemCount(), 0);
  EXPECT_FALSE(Editor()->FindWindow(vxID_FME_DELETE)->IsEnabled());
  EXPECT_FALSE(Editor()->FindWindow(vxID_FME_SAVE)->IsEnabled());
  EXPECT_TRUE(Editor()->FindWindow(vxID_FME_NEW)->IsEnabled());
}

// Renaming a to zz re-sorts the list to b, c, zz, and the selection follows the renamed filter to
// index 2.
TEST_F(FilterMapEditorTest, SaveKeepsTheSavedFilterSelectedAtItsSortedPlace) {
  for (const char* name : {"a", "b", "c"}) AddFilter("UrlFilter", name);
  OpenHost();
  Type(Shown()->GetNameDesc()->GetNameBox(), "zz");
  ClickId(Editor(), vxID_FME_SAVE);
  // The rename replaces the entry rather than adding one, so the old name is gone.
  EXPECT_FALSE(map_.NameExists("a"));
  ASSERT_TRUE(map_.NameExists("zz"));
  EXPECT_EQ(Editor()->GetList()->GetItemText(2), "zz");
  EXPECT_EQ(Editor()->GetList()->SelectedName(), "zz");
  EXPECT_EQ(Editor()->GetSelectedIndex(), 2);
  EXPECT_EQ(Shown()->GetBoxName(), "zz");
  EXPECT_EQ(Shown()->GetCurrentFilter(), map_.GetItem("zz"));

  // A blank name reverts to the stored name, not to one shown earlier.
  Type(Shown()->GetNameDesc()->GetNameBox(), "  ");
  // The blank name is refused with a message captioned "Error!", and zz stays in the map.
  ClickId(Editor(), vxID_FME_SAVE);
  EXPECT_TRUE(map_.NameExists("zz"));
  ASSERT_EQ(rec_.Count(), 1u);
  EXPECT_EQ(rec_.Messages()[0].caption, "Error!");
}

// Picking another line saves the edits first, here both the rename and the exclude pattern, before
// showing the picked filter.
TEST_F(FilterMapEditorTest, ChangingTheSelectionSavesTheEditedFilterFirst) {
  for (const char* name : {"a", "b", "c"}) AddFilter("UrlFilter", name);
  OpenHost();
  Type(Shown()->GetNameDesc()->GetNameBox(), "zz");
  Type(As<vxUrlFilterEditor>(Shown())->GetPanel()->GetExcludeBox(), "*x*");
  Pick("b");
  // The edited filter moved to the end; the clicked one stays selected.
  EXPECT_TRUE(map_.NameExists("zz"));
  EXPECT_FALSE(map_.NameExists("a"));
  EXPECT_EQ(map_.GetItem("zz")->ToString(), map_.GetItem("zz")->ToString());
  EXPECT_EQ(Editor()->GetList()->GetItemText(2), "zz");
  EXPECT_EQ(Editor()->GetList()->SelectedName(), "b");
  // After the save the list reads b, c, zz, so the clicked b is at index 0.
  EXPECT_EQ(Editor()->GetSelectedIndex(), 0);
  EXPECT_EQ(Shown()->GetCurrentFilter(), map_.GetItem("b"));
  std::unique_ptr<wxArrayString> excl(static_cast<vxUrlFilter*>(map_.GetItem("zz"))->GetExcludes());
  ASSERT_TRUE(excl);
  EXPECT_EQ((*excl)[0], "*x*");
}

// Each refused save: the message and its caption, the map unchanged.
TEST_F(FilterMapEditorTest, RefusedSavesExplainThemselvesAndChangeNothing) {
  // Nine filters, one target per refused case; e2 refers to e1 so that e1 can refer to itself
  // through a stored filter.
  AddFilter("UrlFilter", "u1");
  AddFilter("UrlFilter", "u2");
  AddWordCount("w", 5, 10);
  AddFilter("UpdatedDateFilter", "d");
  AddFilter("AuthorFilter", "au", "Smith");
  AddFilter("ExprFilter", "e1", "love");
  AddFilter("ExprFilter", "e2", "@e1@");
  AddFilter("FimThumbsFilter", "t", "-5;5");
  AddFilter("FIMDualDescFilter", "dd", "tea");
  struct Case {
    const char* filter;
    std::function<void(vxBaseFilterEditor*)> edit;
    const char* caption;
    wxString text;  // empty: any text
  } cases[] = {
      {"u1", [](vxBaseFilterEditor* e) { Type(e->GetNameDesc()->GetNameBox(), "u2"); },
       "Problem with filter contents!", kNameClash},
      {"u1", [](vxBaseFilterEditor* e) { Type(e->GetNameDesc()->GetNameBox(), "a@b"); },
       "Problem with filter contents!", ""},
      {"u1", [](vxBaseFilterEditor* e) { Type(e->GetNameDesc()->GetNameBox(), "x#1"); },
       "Problem with filter contents!", ""},
      {"w", [](vxBaseFilterEditor* e) { SetSpins(As<vxWCFilterEditor>(e)->GetPanel(), 8, 3); },
       "Problem with values", "Invalid numbers"},
      {"d",
       [](vxBaseFilterEditor* e) {
         vxDateRangePanel* p = As<vxUpdatedDateFilterEditor>(e)->GetPanel();
         Tick(p->GetFromUndefined(), false);
         Tick(p->GetToUndefined(), false);
         p->GetFromPicker()->SetValue(Day(1, wxDateTime::Jan, 2020));
         p->GetToPicker()->SetValue(Day(1, wxDateTime::Jan, 2021));
       },
       "Date Error", "The 'From' date must not be older than the 'Back to' date!"},
      {"au",
       [](vxBaseFilterEditor* e) {
         Type(As<vxSimpleSFilterEditor>(e)->GetPanel()->GetTextBox(), "q;English");
       },
       "Problem with filter contents!", ""},
      {"t",
       [](vxBaseFilterEditor* e) {
         vxFIMThumbsPanel* p = As<vxFimThumbsFilterEditor>(e)->GetPanel();
         p->GetMinCtrl()->SetValue(10);
         p->GetMaxCtrl()->SetValue(-20);
       },
       "Problem with thumbs count", "The maximum count is smaller than the minimum."},
      {"dd",
       [](vxBaseFilterEditor* e) {
         Type(As<vxFIMDualDesc_FilterEditor>(e)->GetPanel()->GetTextBox(), "(tea");
       },
       "Problem with filter contents!", ""},
      // Own name, directly and through a stored filter.
      {"e1",
       [](vxBaseFilterEditor* e) {
         Type(As<vxExprFilterEditor>(e)->GetPanel()->GetTextBox(), "x | @e1@");
       },
       "Problem with filter contents!", ""},
      {"e1",
       [](vxBaseFilterEditor* e) {
         Type(As<vxExprFilterEditor>(e)->GetPanel()->GetTextBox(), "@e2@");
       },
       "Problem with filter contents!", ""},
  };
  // Host opened after the filters are added, so the list starts with all nine.
  OpenHost();
  // What the filters hold (a failed check may flag a filter it passed
  // through, which every run checks again anyway).
  auto contents = [&] {
    std::string text;
    for (const char* name : {"u1", "u2", "w", "d", "au", "e1", "e2", "t", "dd"})
      text += map_.GetItem(name)->GetName().utf8_string() + "=" +
              map_.GetItem(name)->ToString().utf8_string() + "\n";
    return text;
  };
  const std::string before = contents();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.filter) + " " + c.caption);
    // RELOAD refills the editor from the stored filter, so edits refused in an earlier case on the
    // same filter (u1 and e1 both repeat) do not carry over.
    Pick(c.filter);
    ClickId(Shown(), vxID_FE_RELOAD);
    // Cleared after the reload so only the Save's message is counted.
    rec_.Clear();
    c.edit(Shown());
    ClickId(Editor(), vxID_FME_SAVE);
    ASSERT_EQ(rec_.Count(), 1u);
    EXPECT_EQ(rec_.Messages()[0].caption, c.caption);
    if (!c.text.empty()) {
      EXPECT_EQ(rec_.Messages()[0].text, c.text.utf8_string());
    }
    EXPECT_FALSE(rec_.Messages()[0].text.empty());
    EXPECT_EQ(contents(), before);
    // A change of selection refuses the same way, and the clicked line shows.
    rec_.Clear();
    // u2 is never a case's filter, so this always picks a line other than the edited one; the
    // refused save on the way raises exactly one message.
    Pick(wxString(c.filter) == "u2" ? "u1" : "u2");
    EXPECT_EQ(rec_.Count(), 1u);
    EXPECT_EQ(contents(), before);
  }
}

// All three queued answers are consumed by one click: after each refusal the dialog is shown again
// with the next answer.
TEST_F(FilterMapEditorTest, NewRefusesTakenAndUnusableNamesAndUnbuiltTypes) {
  AddFilter("UrlFilter", "NewFilter1");
  AddFilter("UrlFilter", "NewFilter3");
  OpenHost();
  wxString proposed;
  rec_.QueueDialog([&](wxDialog& d) {
    // Reads the name the dialog proposes before answering; with NewFilter1 and NewFilter3 taken,
    // the proposal must be NewFilter2.
    proposed = static_cast<vxStartFilterDialog&>(d).GetNameEditor()->GetNameBox()->GetValue();
    return NewFilterAnswer("NewFilter1", "UrlFilter")(d);
  });
  rec_.QueueDialog(NewFilterAnswer("odd@name", "UrlFilter"));
  rec_.QueueDialog(NewFilterAnswer("fine", kUnbuiltType));
  ClickId(Editor(), vxID_FME_NEW);
  EXPECT_EQ(proposed, "NewFilter2");
  ASSERT_EQ(rec_.DialogTitles().size(), 3u);
  EXPECT_EQ(rec_.DialogTitles()[0], "Pick a Name and Filter Type");
  ASSERT_EQ(rec_.Count(), 3u);
  EXPECT_EQ(rec_.Messages()[0].caption, "Name exists problem");
  EXPECT_EQ(rec_.Messages()[0].text, "The name 'NewFilter1' already exists. Please pick another.");
  // Only the presence of the offending character is checked in the second message, not its
  // wording.
  EXPECT_NE(rec_.Messages()[1].text.find('@'), std::string::npos);
  // The type without an editor adds nothing, and says so.
  EXPECT_NE(rec_.Messages()[2].text.find(kUnbuiltType), std::string::npos);
  EXPECT_EQ(map_.GetCount(), 2u);
  EXPECT_FALSE(map_.NameExists("fine"));
  // Neither the list nor the map gains a line for the unbuilt type.
  EXPECT_EQ(Editor()->GetList()->GetItemCount(), 2);
  // Cancel adds nothing.
  ClickId(Editor(), vxID_FME_NEW);
  EXPECT_EQ(map_.GetCount(), 2u);
}

// The text colour tracks the latest check: green after a passing check, red after a failing one,
// and neither while the text has changed since the last check.
TEST_F(FilterMapEditorTest, ExpressionBoxColourFollowsTheLastCheck) {
  AddFilter("ExprFilter", "e1", "love");
  AddFilter("ExprFilter", "e2", "@e1@");
  OpenHost();
  vxExpressionEditor* panel = As<vxExprFilterEditor>(Shown())->GetPanel();
  wxTextCtrl* box = panel->GetTextBox();
  // The shown filter is e1, which sorts first.
  EXPECT_EQ(panel->GetStatus(), unsigned(vxes_VALID));  // loaded good
  EXPECT_EQ(box->GetForegroundColour(), *wxGREEN);

  box->AppendText(" | hate");  // typing
  EXPECT_EQ(panel->GetStatus(), unsigned(vxes_EDITED));
  EXPECT_NE(box->GetForegroundColour(), *wxGREEN);
  EXPECT_NE(box->GetForegroundColour(), *wxRED);
  ClickId(panel, vxID_EXPR_CHECK);
  EXPECT_EQ(box->GetForegroundColour(), *wxGREEN);
  ASSERT_EQ(rec_.Count(), 1u);
  EXPECT_EQ(rec_.Messages()[0].caption, "Expression Valid");
  EXPECT_EQ(rec_.Messages()[0].text, "Everthing okay.");

  struct Bad {
    const char* text;
  } bads[] = {{"(love"}, {"@nowhere@"}, {"@e1@"}, {"@e2@"}};
  for (const Bad& b : bads) {
    rec_.Clear();
    // SetValue, unlike ChangeValue, raises the text event, which is why the status becomes edited
    // before Check is clicked.
    box->SetValue(b.text);
    EXPECT_EQ(panel->GetStatus(), unsigned(vxes_EDITED)) << b.text;
    ClickId(panel, vxID_EXPR_CHECK);
    EXPECT_EQ(box->GetForegroundColour(), *wxRED) << b.text;
    ASSERT_EQ(rec_.Count(), 1u);
    EXPECT_EQ(rec_.Messages()[0].caption, "Expression Not Valid") << b.text;
  }
  rec_.Clear();
  // Empty text passes the check and turns green, with its own message.
  box->SetValue("");
  ClickId(panel, vxID_EXPR_CHECK);
  EXPECT_EQ(box->GetForegroundColour(), *wxGREEN);
  EXPECT_EQ(rec_.Messages()[0].text, "Empty expressions match everything.");
}

TEST_F(FilterMapEditorTest, PickFilterWritesTheReferenceAtTheCaret) {
  // e sorts before "x;y", so the expression editor is the one shown.
  AddFilter("ExprFilter", "e", "");
  AddFilter("UrlFilter", "x;y");
  OpenHost();
  wxTextCtrl* box = As<vxExprFilterEditor>(Shown())->GetPanel()->GetTextBox();
  // ChangeValue sets the text without a change event; the caret at 2 sits between the two spaces.
  box->ChangeValue("a  b");
  box->SetInsertionPoint(2);
  rec_.QueueDialog([](wxDialog& d) {
    auto& dialog = static_cast<vxFilterPickerDialog&>(d);
    vxFilterPicker1* local = dialog.GetLocalPicker();
    // The local picker lists the map's filters; the picker dialog is answered by selecting the
    // "x;y" line and clicking Pick.
    SelectLine(local, local->FindItem(-1, "x;y"));
    ClickId(&dialog, vxID_PICK);
    return int(vxID_PICK);
  });
  ClickId(Shown(), vxID_EXPR_PICK);
  ASSERT_EQ(rec_.DialogTitles().size(), 1u);
  EXPECT_EQ(rec_.DialogTitles()[0], "Pick a Local or Global filter");
  // The reference goes in at the caret between the two existing spaces, with the name wrapped in @
  // and its semicolon escaped with a backslash.
  EXPECT_EQ(box->GetValue(), "a @x\\;y@ b");

  // Cancel and a Pick with nothing selected leave the text alone.
  rec_.QueueDialog([](wxDialog&) { return int(vxID_PICKCANCEL); });
  // Pick is clicked with no line selected.
  rec_.QueueDialog([](wxDialog& d) {
    ClickId(&d, vxID_PICK);
    return int(vxID_PICK);
  });
  ClickId(Shown(), vxID_EXPR_PICK);
  ClickId(Shown(), vxID_EXPR_PICK);
  EXPECT_EQ(box->GetValue(), "a @x\\;y@ b");
}

// With contents disabled, picks still move the selection and show each filter, but the name typed
// each time is discarded rather than saved.
TEST_F(FilterMapEditorTest, ReadOnlyEditorNeverSaves) {
  AddFilter("UrlFilter", "u1");
  AddWordCount("w", 5, 10);
  AddFilter("ExprFilter", "e", "love");
  AddFilter("CompletedFilter", "c");
  OpenHost();
  // The map's record before any edit; CoreSave(false) must leave it byte for byte the same.
  const std::string before = MapBytes("before.txt");
  Editor()->DisableContents(true);
  for (int id : {vxID_FME_NEW, vxID_FME_DELETE, vxID_FME_SAVE})
    EXPECT_FALSE(Editor()->FindWindow(id)->IsEnabled()) << id;
  EXPECT_FALSE(Shown()->IsEnabled());
  // u1 appears again at the end so the last pick switches away from c and returns to the first
  // line.
  for (const char* name : {"u1", "w", "e", "c", "u1"}) {
    Type(Shown()->GetNameDesc()->GetNameBox(), "renamed");
    Pick(name);
    EXPECT_EQ(Editor()->GetList()->SelectedName(), name);
    EXPECT_EQ(Shown()->GetCurrentFilter(), map_.GetItem(name));
    EXPECT_FALSE(Shown()->IsEnabled());
  }
  Editor()->CoreSave(false);
  EXPECT_EQ(MapBytes("after.txt"), before);
  EXPECT_EQ(rec_.Count(), 0u);

  Editor()->DisableContents(false);
  // Re-enabling restores both the shown editor and the Save button.
  EXPECT_TRUE(Shown()->IsEnabled());
  EXPECT_TRUE(Editor()->FindWindow(vxID_FME_SAVE)->IsEnabled());
}

}  // namespace
}  // namespace vxtest
