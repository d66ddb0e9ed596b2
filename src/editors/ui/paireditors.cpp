/*
 * Builds the pairing-filter editors and moves data between their boxes and pairing filters. The
 * core panel lays out the keyword box, the separator box and four option boxes, and each leaf
 * constructor adds its name rows and then calls Finish, which loads the given filter or a fresh
 * default one. Saving keeps a fixed order: the names are tried on a throwaway filter, then
 * separators, keywords and flags are written, then the name sets are added one box or line at a
 * time. The editors build a new filter of their kind and hand it out only when the panel accepts
 * it.
 */
#include "editors/ui/paireditors.h"

#include <wx/checkbox.h>
#include <wx/debug.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tokenzr.h>

#include "core/msgbox.h"
#include "core/tracelog.h"
#include "core/utils.h"

namespace {

const wxString kProblem = "There is a problem with this Pairing Filter.";
const wxString kEmptySeps = "Is is not valid for the separators to be empty.";
const wxString kEmptyNames = "Neither of the names (or names list) should be empty.";
const wxString kFirstLabel = "Names (semicolon separated) of the first person in the pairing.";

// Copies the box text and returns it trimmed; the box itself is left as it is.
wxString Trimmed(const wxTextCtrl* box) {
  wxString text = box->GetValue();
  return Dtrim(text);
}

// The trimmed non-empty lines of a multi-line box.
wxArrayString FilledLines(const wxTextCtrl* box) {
  wxArrayString lines;
  // wxTOKEN_RET_EMPTY_ALL returns empty tokens too; these and lines of only spaces are dropped
  // below, so the lines "a", "" and " b " give "a" and "b".
  wxStringTokenizer split(box->GetValue(), "\n", wxTOKEN_RET_EMPTY_ALL);
  while (split.HasMoreTokens()) {
    wxString line = split.GetNextToken();
    if (!Dtrim(line).empty()) lines.Add(line);
  }
  return lines;
}

// Name sets from..count-1 of the filter, one per line.
wxString NamesetLines(const vxPairFilterCore* filter, size_t from) {
  wxString text;
  for (size_t i = from; i < filter->GetNamesetCount(); ++i) {
    // Newlines go only between sets; a from at or past the count gives an empty string.
    if (i > from) text += "\n";
    text += filter->GetNameset(i);
  }
  return text;
}

wxTextCtrl* OneLine(wxWindow* parent) { return new wxTextCtrl(parent, wxID_ANY, wxEmptyString); }

wxTextCtrl* ManyLines(wxWindow* parent) {
  return new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                        wxTE_MULTILINE | wxHSCROLL);
}

void AddLabel(wxWindow* parent, wxSizer* sizer, const wxString& text) {
  sizer->Add(new wxStaticText(parent, wxID_ANY, text), 0);
}

}  // namespace

// ---- vxPairFilEditPanelCore ----

vxPairFilEditPanelCore::vxPairFilEditPanelCore(wxWindow* parent, wxWindowID id,
                                               const wxString& name)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name) {
  topsizer = new wxBoxSizer(wxVERTICAL);
  AddLabel(this, topsizer, "Special pairing keywords (separated by semicolon) :");
  keywords = OneLine(this);
  topsizer->Add(keywords, 0, wxEXPAND);
  topsizer->AddSpacer(3);

  auto* seprow = new wxBoxSizer(wxHORIZONTAL);
  seprow->Add(new wxStaticText(this, wxID_ANY, "Pairing separator characters :"), 0,
              wxALIGN_CENTER_VERTICAL);
  seps = OneLine(this);
  seprow->Add(seps, 1, wxALIGN_CENTER_VERTICAL);
  topsizer->Add(seprow, 0, wxEXPAND);
  topsizer->AddSpacer(3);

  // The four labels line up with usetokens, spacesep, nofriend and nosep, the index order LoadData
  // and SaveData use for the option boxes.
  const char* labels[4] = {"Use tokens, not substrings",
                           "Look for pairs with spaces around the separator as well.",
                           "Make certain the word 'friendship' does not follow",
                           "Also look for name pairs with no separation"};
  auto* grid = new wxGridSizer(2, 2, 2, 2);
  for (unsigned i = 0; i < 4; ++i) {
    options[i] = new wxCheckBox(this, wxID_ANY, labels[i]);
    grid->Add(options[i], 0);
  }
  topsizer->Add(grid, 0, wxEXPAND);
  topsizer->AddSpacer(3);
}

void vxPairFilEditPanelCore::Finish(const vxPairFilterCore* filter,
                                    const vxPairFilterCore& fresh) {
  // The sizer is set only now, after the leaf has added its name rows.
  SetSizer(topsizer);
  // Finish runs from the leaf's constructor body, so this virtual call reaches the leaf's
  // LoadFilterData; a null filter shows the defaults of the fresh one.
  LoadFilterData(filter ? filter : &fresh);
  Layout();
}

wxTextCtrl* vxPairFilEditPanelCore::AddNameRow(const wxString& label, bool manyLines) {
  AddLabel(this, topsizer, label);
  wxTextCtrl* box = manyLines ? ManyLines(this) : OneLine(this);
  // Proportion 1 lets a many-line box take the spare height; one-line boxes keep theirs.
  topsizer->Add(box, manyLines ? 1 : 0, wxEXPAND);
  return box;
}

bool vxPairFilEditPanelCore::CheckTwoBoxes(const wxTextCtrl* a, const wxTextCtrl* b) const {
  // Only a box that is blank after trimming counts as empty here; the names inside are checked
  // later by AddNameset.
  if (!Trimmed(a).empty() && !Trimmed(b).empty()) return true;
  ShowProblem(kEmptyNames);
  return false;
}

void vxPairFilEditPanelCore::ShowProblem(const wxString& text) const {
  vxmsg::Show(text, kProblem, wxOK | wxICON_ERROR);
}

bool vxPairFilEditPanelCore::LoadData(const vxPairFilterCore* filter) {
  if (filter == nullptr) return false;
  // ChangeValue sets the text without sending a text-change event.
  seps->ChangeValue(filter->GetSeparators());
  keywords->ChangeValue(filter->GetSpecials());
  const vxPF_flaghold& flags = filter->GetFlagsRef();
  const bool values[4] = {flags.usetokens, flags.spacesep, flags.nofriend, flags.nosep};
  for (unsigned i = 0; i < 4; ++i) options[i]->SetValue(values[i]);
  return true;
}

bool vxPairFilEditPanelCore::SaveData(vxPairFilterCore* filter) const {
  if (filter == nullptr) return false;
  const wxString separators = Trimmed(seps);
  if (separators.empty()) {
    // This refusal uses a plain message box, without ShowProblem's error icon.
    vxmsg::Show(kEmptySeps, kProblem, wxOK);
    return false;
  }
  const bool stored = filter->SetSeparators(separators);
  wxASSERT_MSG(stored, "separators that are not blank are stored");
  static_cast<void>(stored);
  // Keywords go in as typed, untrimmed.
  filter->AddSpecials(keywords->GetValue());
  vxPF_flaghold& flags = filter->GetFlagsRef();
  flags.usetokens = options[0]->GetValue();
  flags.spacesep = options[1]->GetValue();
  flags.nofriend = options[2]->GetValue();
  flags.nosep = options[3]->GetValue();
  return true;
}

bool vxPairFilEditPanelCore::AddBoxNames(vxPairFilterCore* filter, const wxString& text,
                                         const wxString& box) const {
  if (filter->AddNameset(text)) return true;
  ShowProblem("There is no name in the box of " + box + ": \"" + text + "\".");
  return false;
}

bool vxPairFilEditPanelCore::SaveFilterData(vxPairFilterCore* filter) const {
  // The names are tried on a scratch filter before anything is written, so a refused name leaves
  // the target untouched; SaveData then checks the separators, and the names are added for real
  // last.
  return filter != nullptr && CheckNames() && SaveData(filter) && AddNames(filter);
}

bool vxPairFilEditPanelCore::CheckNames() const {
  // A throwaway vxPairFilterSingle takes the leaf's name sets whatever the leaf's kind, so the
  // check runs the same AddNames path as a save.
  vxPairFilterSingle scratch;
  return AddNames(&scratch);
}

bool vxPairFilEditPanelCore::CheckSeps() const {
  if (!Trimmed(seps).empty()) return true;
  ShowProblem(kEmptySeps);
  return false;
}

// Separators come first: when they fail, only their message shows and the names are not checked.
bool vxPairFilEditPanelCore::CheckValid() const { return CheckSeps() && CheckNames(); }

// ---- single ----

vxPairFilEditPanelSingle::vxPairFilEditPanelSingle(wxWindow* parent,
                                                   const vxPairFilterCore* filter,
                                                   wxWindowID id, const wxString& name)
    : vxPairFilEditPanelCore(parent, id, name) {
  first = AddNameRow(kFirstLabel, false);
  topsizer->AddSpacer(3);
  second = AddNameRow("Names (semicolon separated) of the second person in the pairing.", false);
  Finish(filter, vxPairFilterSingle());
}

bool vxPairFilEditPanelSingle::LoadFilterData(const vxPairFilterCore* filter) {
  wxASSERT_MSG(filter, "no pairing filter to show");
  if (!LoadData(filter)) return false;
  // A filter written by hand may hold more sets; the first two are its pair.
  first->ChangeValue(filter->GetNamesetCount() > 0 ? filter->GetNameset(0) : wxString());
  second->ChangeValue(filter->GetNamesetCount() > 1 ? filter->GetNameset(1) : wxString());
  return true;
}

bool vxPairFilEditPanelSingle::AddNames(vxPairFilterCore* filter) const {
  // The first box becomes name set 0 and the second becomes name set 1, the order LoadFilterData
  // reads back.
  return CheckTwoBoxes(first, second) &&
         AddBoxNames(filter, Trimmed(first), "the first person") &&
         AddBoxNames(filter, Trimmed(second), "the second person");
}

// ---- list ----

vxPairFilEditPanelList::vxPairFilEditPanelList(wxWindow* parent, const vxPairFilterCore* filter,
                                               wxWindowID id, const wxString& name)
    : vxPairFilEditPanelCore(parent, id, name) {
  first = AddNameRow(kFirstLabel, false);
  topsizer->AddSpacer(3);
  others = AddNameRow(
      "Names (semicolon separated) of the other people (separate lines) in the pairing ", true);
  Finish(filter, vxPairFilterList());
}

bool vxPairFilEditPanelList::LoadFilterData(const vxPairFilterCore* filter) {
  wxASSERT_MSG(filter, "no pairing filter to show");
  if (!LoadData(filter)) return false;
  first->ChangeValue(filter->GetNamesetCount() > 0 ? filter->GetNameset(0) : wxString());
  // Every set after the first goes to the others box, one per line.
  others->ChangeValue(NamesetLines(filter, 1));
  return true;
}

bool vxPairFilEditPanelList::AddNames(vxPairFilterCore* filter) const {
  // CheckTwoBoxes tests the others box as a whole, so a box of blank lines only is refused there.
  // With first "A;B" and others "C", a blank line and "D", the filter gets the sets "A;B", "C" and
  // "D".
  if (!CheckTwoBoxes(first, others) || !AddBoxNames(filter, Trimmed(first), "the first person"))
    return false;
  for (const wxString& line : FilledLines(others))
    if (!AddBoxNames(filter, line, "the other people")) return false;
  return true;
}

// ---- multi ----

vxPairFilEditPanelMulti::vxPairFilEditPanelMulti(wxWindow* parent,
                                                 const vxPairFilterCore* filter, wxWindowID id,
                                                 const wxString& name)
    : vxPairFilEditPanelCore(parent, id, name) {
  people = AddNameRow(
      "Names (semicolon separated) of the people to be paired (one person per line)", true);
  Finish(filter, vxPairFilterMultiple());
}

bool vxPairFilEditPanelMulti::LoadFilterData(const vxPairFilterCore* filter) {
  wxASSERT_MSG(filter, "no pairing filter to show");
  vxXLogMessage(L"vxPairFilEditPanelMulti::LoadFilterData", 1);
  if (!LoadData(filter)) return false;
  people->ChangeValue(NamesetLines(filter, 0));
  vxXLogMessageU(L"vxPairFilEditPanelMulti::LoadFilterData", 2, filter->GetNamesetCount());
  return true;
}

bool vxPairFilEditPanelMulti::AddNames(vxPairFilterCore* filter) const {
  const wxArrayString lines = FilledLines(people);
  vxXLogMessageU(L"vxPairFilEditPanelMulti::AddNames", 1, lines.GetCount());
  // Lines are counted after blank ones are dropped: "X", " ", "Y" passes with two, while "X" and a
  // blank line is refused.
  if (lines.GetCount() < 2) {
    ShowProblem("There must be at least two people (lines) in the names box.");
    return false;
  }
  for (const wxString& line : lines)
    if (!AddBoxNames(filter, line, "the people to be paired")) return false;
  return true;
}

// ---- editors ----

vxPairFilterEditor::vxPairFilterEditor(wxWindow* parent, const vxFilterMap* map,
                                       const vxBaseFilter* filter, wxWindowID id,
                                       const wxString& name)
    : vxBaseFilterEditor(parent, map, filter, id, name) {}

void vxPairFilterEditor::LoadFilter(const vxBaseFilter* filter) {
  TakeFilter(filter);
  // The static_cast relies on the filter being a pairing filter.
  panel->LoadFilterData(static_cast<const vxPairFilterCore*>(filter));
  NameLoad();
}

vxBaseFilter* vxPairFilterEditor::GetFilter() {
  // A fresh filter of the leaf's class: if the panel refuses it, the unique_ptr frees it and null
  // is returned; otherwise it is released to Named.
  std::unique_ptr<vxPairFilterCore> filter = NewPairFilter();
  if (!panel->SaveFilterData(filter.get())) return nullptr;
  return Named(filter.release());
}

// The NameNUniq test runs first, and only when it returns false does the panel check separators
// and names, each with its own message.
bool vxPairFilterEditor::GeneralCheck() const { return !NameNUniq() && panel->CheckValid(); }
