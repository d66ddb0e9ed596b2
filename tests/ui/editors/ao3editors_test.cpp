// The AO3 filter editors inside the filter-map editor: the letter-set check
// boxes, the fandom expressions with the crossover option, the pairs text,
// and what each saves into the map.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ui/widgets.h"
#include "editors/ui/ao3editors.h"
#include "editors/ui/filtermapeditor.h"
#include "editortest.h"
#include "filters/ui/exprbox.h"
#include "sites/ao3/ao3filters.h"
#include "support/recordfile.h"

namespace vxtest {
namespace {

// Adds the seven AO3 type names to the list the base fixture fills before any test opens the host.
// Save presses the filter-map editor's save button by its id, so the shown editor's contents go
// into map_, or a problem lands in rec_.
class AO3EditorsTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    for (const char* type : {"AO3RatingFilter", "AO3OrientationFilter", "AO3WarnFilter",
                             "AO3FandomFilter", "AO3PairFilter", "ExtraTagFilter",
                             "AO3KudoCountFilter"})
      types_.Add(type);
  }
  void Save() { ClickId(Editor(), vxID_FME_SAVE); }
};

// Walks the boxes from index 0 and stops at the first index for which GetBox returns null, so the
// labels come back in box order.
std::vector<wxString> Labels(const vxCharCheckBoxGroup* group) {
  std::vector<wxString> labels;
  for (unsigned long n = 0; group->GetBox(n); ++n) labels.push_back(group->GetBox(n)->GetLabel());
  return labels;
}

// The group's letters for its ticked boxes as one string, the same form the letter-set filters
// store.
wxString Ticked(const vxCharCheckBoxGroup* group) { return group->GetStringValue(); }

// Each letter-set editor shows its own box labels under its own group title and ticks the two
// stored letters. Unticking all boxes stores an empty filter, and ticking all boxes stores one
// letter per box.
TEST_F(AO3EditorsTest, LetterSetEditorsShowAndSaveTheirLetters) {
  struct Case {
    const char* type;
    const char* stored;
    const char* group;
    std::vector<wxString> labels;
  } cases[] = {
      {"AO3RatingFilter", "TE", "Ratings", {"General", "Teen", "Mature", "Explicit", "Unspecified"}},
      {"AO3OrientationFilter",
       "FS",
       "Sexual Orientation",
       {"Femslash", "General", "Heterosexual", "Multiple", "Other", "Slash", "Unspecified"}},
      {"AO3WarnFilter",
       "DN",
       "Warnings to Exclude",
       {"Violence", "Character Death", "Rape", "Underage Sex", "Warnings Avoided"}},
  };
  // All three filters go into the map before the host opens, so one host serves every case and
  // Pick switches the shown editor.
  for (const Case& c : cases) AddFilter(c.type, c.type, c.stored);
  OpenHost();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Pick(c.type);
    // All three editors must share the vxAO3LettersEditor base for this cast and GetGroup to work.
    auto* editor = dynamic_cast<vxAO3LettersEditor*>(Shown());
    ASSERT_NE(editor, nullptr);
    vxCharCheckBoxGroup* group = editor->GetGroup();
    EXPECT_EQ(Labels(group), c.labels);
    // The group title is read from the static box that is the parent of the first check box.
    auto* box = dynamic_cast<wxStaticBox*>(group->GetBox(0)->GetParent());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetLabel(), c.group);
    // Exactly the stored letters are ticked.
    EXPECT_EQ(Ticked(group).length(), wxString(c.stored).length());
    // Only length and membership are checked, so the stored order need not match. For "TE", two
    // letters are ticked and both T and E are found.
    for (wxUniChar letter : wxString(c.stored)) EXPECT_NE(Ticked(group).Find(letter), wxNOT_FOUND);

    // None ticked: an empty set; all ticked: the full set. The rating and
    // orientation filters pass everything either way; the warnings filter
    // is only empty when nothing is ticked.
    group->CheckAll(false);
    Save();
    const vxBaseFilter* none = map_.GetItem(c.type);
    EXPECT_EQ(none->ToString(), "");
    EXPECT_TRUE(none->IsEmpty());
    EXPECT_TRUE(none->IsValid());
    // The same editor is saved a second time with every box ticked, and that result is what stays
    // in the map after the loop.
    group->CheckAll(true);
    Save();
    const vxBaseFilter* all = map_.GetItem(c.type);
    EXPECT_EQ(all->GetTypeID(), wxString(c.type));
    EXPECT_EQ(all->IsEmpty(), wxString(c.type) != "AO3WarnFilter");
    // The saved text equals the ticked letters, so the group and the filter agree on the letter
    // order.
    EXPECT_EQ(Ticked(group), all->ToString());
  }
  // Each all-ticked text has one letter per label in label order: five for ratings and warnings,
  // seven for orientation.
  EXPECT_EQ(map_.GetItem("AO3RatingFilter")->ToString(), "GTME_");
  EXPECT_EQ(map_.GetItem("AO3OrientationFilter")->ToString(), "FGHMOS_");
  EXPECT_EQ(map_.GetItem("AO3WarnFilter")->ToString(), "VDRPN");
  // None of the six saves in the loop recorded a message.
  EXPECT_EQ(rec_.Count(), 0u);
}

// The stored "SF" ticks Femslash and Slash. GetFilter writes the letters back in box order as "FS"
// and keeps the name "o" from the map.
TEST_F(AO3EditorsTest, OrientationLettersFandSTickFemslashAndSlash) {
  AddFilter("AO3OrientationFilter", "o", "SF");
  OpenHost();
  // No Pick is needed: the map holds one filter, and its editor is already shown.
  auto* editor = dynamic_cast<vxAO3_OrientFilterEditor*>(Shown());
  ASSERT_NE(editor, nullptr);
  std::vector<wxString> ticked;
  for (unsigned long n = 0; editor->GetGroup()->GetBox(n); ++n)
    if (editor->GetGroup()->GetBox(n)->GetValue())
      ticked.push_back(editor->GetGroup()->GetBox(n)->GetLabel());
  EXPECT_EQ(ticked, (std::vector<wxString>{"Femslash", "Slash"}));
  // The test takes ownership of the filter that GetFilter builds.
  std::unique_ptr<vxBaseFilter> made(editor->GetFilter());
  EXPECT_EQ(made->ToString(), "FS");
  EXPECT_EQ(made->GetName(), "o");
}

// A name that another filter uses fails GeneralCheck in every AO3 editor and records one message.
// Save then leaves "taken" as the rating filter and keeps the edited filter under its type name.
TEST_F(AO3EditorsTest, ANameClashIsRefusedByEveryAO3Editor) {
  const char* types[] = {"AO3RatingFilter", "AO3OrientationFilter", "AO3WarnFilter",
                         "AO3FandomFilter",  "AO3PairFilter",        "ExtraTagFilter",
                         "AO3KudoCountFilter"};
  AddFilter("AO3RatingFilter", "taken", "G");
  // The list includes AO3RatingFilter, so the map holds two rating filters: "taken" and
  // "AO3RatingFilter".
  for (const char* type : types) AddFilter(type, type);
  OpenHost();
  for (const char* type : types) {
    SCOPED_TRACE(type);
    Pick(type);
    // This confirms Pick showed the intended editor before the name is typed into it.
    ASSERT_EQ(Shown()->GetCurrentFilter()->GetTypeID(), wxString(type));
    const size_t before = rec_.Count();
    Type(Shown()->GetNameDesc()->GetNameBox(), "taken");
    EXPECT_FALSE(Shown()->GeneralCheck());
    EXPECT_EQ(rec_.Count(), before + 1);
    Save();
    EXPECT_EQ(map_.GetItem("taken")->GetTypeID(), "AO3RatingFilter");
    EXPECT_NE(map_.GetItem(type), nullptr);
  }
}

// Stores one fandom filter named "fan" with the given text and opens the host, which shows its
// editor without a Pick.
class AO3FandomEditorTest : public AO3EditorsTest {
 protected:
  vxAO3FandomFilterEditor* Open(const wxString& text) {
    AddFilter("AO3FandomFilter", "fan", text);
    OpenHost();
    auto* editor = dynamic_cast<vxAO3FandomFilterEditor*>(Shown());
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
    // void. Callers assert on the pointer this returns.
    EXPECT_NE(editor, nullptr);
    return editor;
  }
  static wxTextCtrl* Box(vxSimpleExprEdit* edit) { return edit->GetTextBox(); }
};

TEST_F(AO3FandomEditorTest, CrossoverBoxEnablesItsPartsAndKeepsTheirText) {
  // The stored text loads with crossover and all-match ticked, per-fandom "naruto" and general
  // "bleach | naruto".
  vxAO3FandomFilterEditor* e = Open("true;naruto;bleach | naruto");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetCrossoverBox()->GetId(), 6262);
  EXPECT_EQ(e->GetAllMatchBox()->GetId(), 6263);
  EXPECT_TRUE(e->GetCrossoverBox()->GetValue());
  EXPECT_TRUE(e->GetAllMatchBox()->GetValue());
  EXPECT_EQ(Box(e->GetPerFandomEditor())->GetValue(), "naruto");
  EXPECT_EQ(Box(e->GetGeneralEditor())->GetValue(), "bleach | naruto");
  // Green text marks an expression that parsed; the red text in a later test marks one that
  // failed.
  EXPECT_EQ(Box(e->GetGeneralEditor())->GetForegroundColour(), *wxGREEN);
  EXPECT_TRUE(e->GetAllMatchBox()->IsEnabled());
  EXPECT_TRUE(e->GetPerFandomEditor()->IsEnabled());
  // Unticking crossover disables all-match and per-fandom but leaves their values, so ticking it
  // again brings "naruto" back.
  Tick(e->GetCrossoverBox(), false);
  EXPECT_FALSE(e->GetAllMatchBox()->IsEnabled());
  EXPECT_FALSE(e->GetPerFandomEditor()->IsEnabled());
  EXPECT_TRUE(e->GetAllMatchBox()->GetValue());
  Tick(e->GetCrossoverBox(), true);
  EXPECT_TRUE(e->GetAllMatchBox()->IsEnabled());
  EXPECT_TRUE(e->GetPerFandomEditor()->IsEnabled());
  EXPECT_EQ(Box(e->GetPerFandomEditor())->GetValue(), "naruto");
}

TEST_F(AO3FandomEditorTest, SavedFilterIsValidAndKeepsItsTextThroughAFile) {
  vxAO3FandomFilterEditor* e = Open("");
  ASSERT_NE(e, nullptr);
  // An empty text leaves the new filter invalid, so the valid filter after Save must come from
  // what the editor built.
  ASSERT_FALSE(map_.GetItem("fan")->IsValid());  // a new one
  EXPECT_FALSE(e->GetAllMatchBox()->IsEnabled());
  // Per-fandom text is typed only after crossover is ticked, and all-match stays unticked.
  Type(Box(e->GetGeneralEditor()), "star & trek");
  Tick(e->GetCrossoverBox(), true);
  Type(Box(e->GetPerFandomEditor()), "~star");
  Save();
  const vxBaseFilter* stored = map_.GetItem("fan");
  ASSERT_NE(stored, nullptr);
  EXPECT_TRUE(stored->IsValid());
  auto* fandom = dynamic_cast<const vxAO3FandomFilter*>(stored);
  ASSERT_NE(fandom, nullptr);
  EXPECT_TRUE(fandom->GetCrossover());
  EXPECT_FALSE(fandom->GetAllMatch());
  EXPECT_EQ(fandom->GetMainSrc(), "star & trek");
  EXPECT_EQ(fandom->GetPerFandomSrc(), "~star");
  const wxString text = stored->ToString();
  // The first field is "false" while crossover is true, so it follows all-match here.
  EXPECT_EQ(text.BeforeFirst(';'), "false");
  EXPECT_EQ(rec_.Count(), 0u);

  // MapBytes writes map_ to fandom.txt in the temp directory. ReadRecord then loads it into a
  // fresh map, and the fandom text must come back unchanged and still valid.
  vxFilterMap reread;
  MapBytes("fandom.txt");
  wxString error;
  ASSERT_TRUE(ReadRecord(reread, "fandom.txt", &error)) << error.utf8_string();
  ASSERT_NE(reread.GetItem("fan"), nullptr);
  EXPECT_EQ(reread.GetItem("fan")->ToString(), text);
  EXPECT_TRUE(reread.GetItem("fan")->IsValid());
}

// With crossover unticked, even an unparseable per-fandom text saves with no message. The stored
// filter then has crossover and all-match false and no per-fandom source, so its text is just
// "naruto".
TEST_F(AO3FandomEditorTest, PerFandomTextCountsOnlyWithTheCrossoverBox) {
  vxAO3FandomFilterEditor* e = Open("naruto");
  ASSERT_NE(e, nullptr);
  Tick(e->GetCrossoverBox(), true);
  Tick(e->GetAllMatchBox(), true);
  Type(Box(e->GetPerFandomEditor()), "(unclosed");
  Tick(e->GetCrossoverBox(), false);
  Save();
  EXPECT_EQ(rec_.Count(), 0u);
  auto* stored = dynamic_cast<const vxAO3FandomFilter*>(map_.GetItem("fan"));
  ASSERT_NE(stored, nullptr);
  EXPECT_FALSE(stored->GetCrossover());
  EXPECT_FALSE(stored->GetAllMatch());
  EXPECT_EQ(stored->GetPerFandomSrc(), "");
  EXPECT_EQ(stored->ToString(), "naruto");

  // With the box ticked the same text stops the save, with the parser's words.
  Tick(e->GetCrossoverBox(), true);
  // With crossover ticked again, the same text fails the save. The map keeps the earlier filter,
  // GetFilter yields null and the per-fandom box turns red.
  Save();
  ASSERT_EQ(rec_.Count(), 1u);
  EXPECT_EQ(rec_.Messages()[0].caption, "Problem with filter contents!");
  EXPECT_FALSE(rec_.Messages()[0].text.empty());
  EXPECT_FALSE(dynamic_cast<const vxAO3FandomFilter*>(map_.GetItem("fan"))->GetCrossover());
  EXPECT_EQ(e->GetFilter(), nullptr);
  EXPECT_EQ(Box(e->GetPerFandomEditor())->GetForegroundColour(), *wxRED);
}

// A general text that fails to parse records one message on Save and leaves the stored "naruto" in
// place. The later GetFilter returns null without adding a second message.
TEST_F(AO3FandomEditorTest, AGeneralTextThatDoesNotParseSavesNothing) {
  vxAO3FandomFilterEditor* e = Open("naruto");
  ASSERT_NE(e, nullptr);
  Type(Box(e->GetGeneralEditor()), "naruto &");
  Save();
  ASSERT_EQ(rec_.Count(), 1u);
  EXPECT_EQ(rec_.Messages()[0].caption, "Problem with filter contents!");
  EXPECT_EQ(map_.GetItem("fan")->ToString(), "naruto");
  EXPECT_EQ(e->GetFilter(), nullptr);
  EXPECT_EQ(rec_.Count(), 1u);  // GetFilter says nothing
}

// Pairs load lowercased, so "Harry/Draco" shows as "harry/draco", and the leading true ticks the
// alternate box.
TEST_F(AO3EditorsTest, PairingEditorTakesStrictPairsText) {
  AddFilter("AO3PairFilter", "p", "true;Harry/Draco");
  OpenHost();
  auto* e = dynamic_cast<vxAO3_PairingFilterEditor*>(Shown());
  ASSERT_NE(e, nullptr);
  vxAO3PairingPanel* panel = e->GetPanel();
  EXPECT_EQ(panel->GetAlternateBox()->GetLabel(), "Check if only one pairing needs to match");
  EXPECT_EQ(panel->GetPairsEdit()->GetLabel(), "Pairings to find");
  EXPECT_EQ(panel->GetPairsEdit()->GetValue(), "harry/draco");
  EXPECT_TRUE(panel->GetAlternateBox()->GetValue());

  // Text that does not parse: Save does nothing and says nothing.
  for (const char* bad : {"harry", "harry/draco,ron", "harry/"}) {
    SCOPED_TRACE(bad);
    panel->GetPairsEdit()->SetValue(bad);
    EXPECT_FALSE(e->GeneralCheck());
    EXPECT_EQ(e->GetFilter(), nullptr);
    Save();
    EXPECT_EQ(map_.GetItem("p")->ToString(), "true;harry/draco");
  }
  EXPECT_EQ(rec_.Count(), 0u);

  // Pairs separated by a comma and a space save lowercased, with no space after the comma, and
  // with alternate false once the box is unticked.
  panel->GetPairsEdit()->SetValue("Ron/Hermione, Harry/Ginny");
  Tick(panel->GetAlternateBox(), false);
  Save();
  auto* stored = dynamic_cast<const vxAO3PairFilter*>(map_.GetItem("p"));
  ASSERT_NE(stored, nullptr);
  EXPECT_FALSE(stored->GetAlternate());
  EXPECT_EQ(stored->GetNamesData(), "ron/hermione,harry/ginny");

  // An empty text is a valid filter without pairs.
  panel->GetPairsEdit()->SetValue("");
  Save();
  stored = dynamic_cast<const vxAO3PairFilter*>(map_.GetItem("p"));
  EXPECT_TRUE(stored->IsValid());
  EXPECT_TRUE(stored->IsEmpty());
}

// LoadFromFilter returns false for a filter that failed SetNamesData and keeps the typed "a/b".
// GetFilter still builds from the panel's own state.
TEST_F(AO3EditorsTest, PairingPanelIgnoresAFilterThatIsNotValid) {
  OpenHost();
  // The panel's parent is host_, so destroying the host in TearDown also removes the panel.
  auto* panel = new vxAO3PairingPanel(host_, wxID_ANY, true, "pairs");
  panel->GetPairsEdit()->SetValue("a/b");
  vxAO3PairFilter broken;
  EXPECT_FALSE(broken.SetNamesData("a/"));
  EXPECT_FALSE(panel->LoadFromFilter(&broken));
  EXPECT_EQ(panel->GetPairsEdit()->GetValue(), "a/b");
  std::unique_ptr<vxAO3PairFilter> made(panel->GetFilter());
  ASSERT_TRUE(made);
  // The leading "true;" is the same field that the ticked alternate box gave in the pairing editor
  // test.
  EXPECT_EQ(made->ToString(), "true;a/b");
}

}  // namespace
}  // namespace vxtest
