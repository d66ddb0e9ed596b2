/*
 * Builds the AO3 filter editors on vxBaseFilterEditor. The three letter-set editors share one
 * class and differ only by a vxAO3LetterTable, which pairs check box labels with the letters they
 * set; the filter's letter text fills the box group, and the group's text makes a new filter. The
 * fandom editor holds a general expression and, behind the crossover box, an all-match box and a
 * per-fandom expression, which are enabled only while crossover is checked. The pairing editor
 * wraps a vxAO3PairingPanel, which both loads and builds the pairs filter.
 */
#include "editors/ui/ao3editors.h"

#include <wx/checkbox.h>
#include <wx/debug.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <memory>

#include "core/msgbox.h"
#include "core/tracelog.h"
#include "filters/simpleexpr.h"
#include "filters/ui/exprbox.h"
#include "sites/ao3/ao3con.h"

const wxString ratinglist[5] = {"General", "Teen", "Mature", "Explicit", "Unspecified"};
const wxString orientlist[7] = {"Femslash", "General", "Heterosexual", "Multiple",
                                "Other",    "Slash",   "Unspecified"};
const wxString warnlist[5] = {"Violence", "Character Death", "Rape", "Underage Sex",
                              "Warnings Avoided"};

// Each table's label count must match its letter text, since the group gets one box per label and
// letter; the tables have external linkage because the editor template takes them as reference
// parameters.
const vxAO3LetterTable ao3_ratingtable = {"Ratings", ratinglist, 5, &ao3con::rating_ac};
const vxAO3LetterTable ao3_orienttable = {"Sexual Orientation", orientlist, 7, &ao3con::orient_ac};
const vxAO3LetterTable ao3_warntable = {"Warnings to Exclude", warnlist, 5, &AO3_WARNSET};

// ---------------------------------------------------------------- letter sets

vxAO3LettersEditor::vxAO3LettersEditor(wxWindow* parent, const vxSpecialsFilter* filter,
                                       const vxFilterMap* map, wxWindowID id, const wxString& name,
                                       const vxAO3LetterTable& table)
    : vxBaseFilterEditor(parent, map, filter, id, name) {
  group = new vxCharCheckBoxGroup(this, wxID_ANY, table.grouplabel, table.count, table.labels,
                                  *table.letters, 3, "vxCharCheckBoxGroup");
  ArrangePanel(group);
  if (filter) LoadFilter(filter);
}

void vxAO3LettersEditor::LoadFilter(const vxBaseFilter* filter) {
  wxASSERT_MSG(filter, "no filter to load");
  if (!filter) return;
  TakeFilter(filter);
  vxXLogMessage("vxAO3LettersEditor::LoadFilter", 1, filter->ToString());
  // The group reads the filter's letter string, and GetFilter turns the group's string back into a
  // filter, so load and save go through the same text.
  group->SetFromString(filter->ToString());
  NameLoad();
}

vxBaseFilter* vxAO3LettersEditor::GetFilter() {
  // NewLetterFilter gives an empty filter of the leaf class; release hands the finished filter to
  // the caller, who owns it.
  std::unique_ptr<vxSpecialsFilter> made(NewLetterFilter());
  made->FromString(group->GetStringValue());
  return Named(made.release());
}

// ---------------------------------------------------------------- fandoms

wxBEGIN_EVENT_TABLE(vxAO3FandomFilterEditor, vxBaseFilterEditor)
  EVT_CHECKBOX(vxID_AO3F_CROSSOVER, vxAO3FandomFilterEditor::HandleCrossoverCheck)
wxEND_EVENT_TABLE()

vxAO3FandomFilterEditor::vxAO3FandomFilterEditor(wxWindow* parent, const vxFilterMap* map,
                                                 const vxAO3FandomFilter* filter, wxWindowID id,
                                                 const wxString& name)
    : vxBaseFilterEditor(parent, map, filter, id, name), shown(filter) {
  wxASSERT_MSG(map, "the fandom editor needs its map");
  crossover = new wxCheckBox(this, vxID_AO3F_CROSSOVER, "Must have Multiple Fandoms");
  allmatch = new wxCheckBox(this, vxID_AO3F_ALLMATCH, "All Fandoms instead");
  perlabel = new wxStaticText(this, wxID_ANY, "At least one fandom must match:");
  perfandom = new vxSimpleExprEdit(this, wxID_ANY, false);
  generallabel = new wxStaticText(this, wxID_ANY, "The list of all the fandoms should match :");
  general = new vxSimpleExprEdit(this, wxID_ANY, false);
  rowsizer = new wxBoxSizer(wxHORIZONTAL);
  rowsizer->Add(perlabel, 1, wxEXPAND | wxALL, 2);
  rowsizer->Add(allmatch, 0, wxEXPAND | wxALL, 2);
  columnsizer = new wxBoxSizer(wxVERTICAL);
  columnsizer->Add(crossover, 0, wxEXPAND | wxALL, 2);
  columnsizer->AddSpacer(3);
  columnsizer->Add(rowsizer, 0, wxEXPAND | wxALL, 1);
  columnsizer->Add(perfandom, 0, wxEXPAND | wxALL, 2);
  columnsizer->AddSpacer(6);
  columnsizer->Add(generallabel, 0, wxEXPAND | wxALL, 2);
  columnsizer->Add(general, 1, wxEXPAND | wxALL, 2);
  contentsizer = columnsizer;
  ArrangeSizers();
  // Without a filter the crossover box starts unchecked, so the controls that depend on it start
  // disabled.
  if (filter)
    LoadFilter(filter);
  else
    EnableCrossoverParts(false);
}

void vxAO3FandomFilterEditor::EnableCrossoverParts(bool on) {
  allmatch->Enable(on);
  perfandom->Enable(on);
}

void vxAO3FandomFilterEditor::HandleCrossoverCheck(wxCommandEvent&) {
  EnableCrossoverParts(crossover->GetValue());
}

void vxAO3FandomFilterEditor::LoadFilter(const vxBaseFilter* filter) {
  wxASSERT_MSG(filter, "no filter to load");
  if (!filter) return;
  // The cast relies on the caller passing a fandom filter; shown only borrows it.
  shown = static_cast<const vxAO3FandomFilter*>(filter);
  TakeFilter(filter);
  NameLoad();
  wxString message;
  general->SetData(shown->GetMainSrc(), message);
  perfandom->SetData(shown->GetPerFandomSrc(), message);
  crossover->SetValue(shown->GetCrossover());
  allmatch->SetValue(shown->GetAllMatch());
  // Sets the enabled state from the loaded crossover value, as a click on the box would.
  EnableCrossoverParts(shown->GetCrossover());
}

vxBaseFilter* vxAO3FandomFilterEditor::GetFilter() {
  auto made = std::make_unique<vxAO3FandomFilter>();
  wxString message;
  // The message CheckFilter fills is not shown here; a rejected general expression makes GetFilter
  // return null, and the partly built filter is freed.
  std::unique_ptr<vxSimpleExpr> expr(general->CheckFilter(message));
  if (!made->GeneralFromExpr(expr.get())) return nullptr;
  made->SetCrossover(crossover->GetValue());
  // All-match and the per-fandom expression are set only with crossover on; otherwise they keep
  // the new filter's defaults.
  if (crossover->GetValue()) {
    made->SetAllMatch(allmatch->GetValue());
    std::unique_ptr<vxSimpleExpr> per(perfandom->CheckFilter(message));
    if (!made->PerFandomFromExpr(per.get())) return nullptr;
  }
  return Named(made.release());
}

bool vxAO3FandomFilterEditor::GeneralCheck() const {
  if (NameNUniq()) return false;
  wxString message;
  std::unique_ptr<vxSimpleExpr> expr(general->CheckFilter(message));
  // A null result from CheckFilter counts as invalid, as does a parsed expression that reports
  // itself invalid.
  bool ok = expr && expr->IsValid();
  // The per-fandom expression only counts with the crossover test on.
  if (ok && crossover->GetValue()) {
    std::unique_ptr<vxSimpleExpr> per(perfandom->CheckFilter(message));
    ok = per && per->IsValid();
  }
  // The box shows whatever text the last check left in message.
  if (!ok) vxmsg::Show(message, pfmsg, wxOK | wxICON_ERROR);
  return ok;
}

// ---------------------------------------------------------------- pairs

vxAO3PairingPanel::vxAO3PairingPanel(wxWindow* parent, wxWindowID id, bool labelAbove,
                                     const wxString& name)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name),
      above(labelAbove) {
  alternate = new wxCheckBox(this, wxID_ANY, "Check if only one pairing needs to match");
  // Checked by default, so a new pairs filter needs only one pairing to match.
  alternate->SetValue(true);
  pairs = new vxLabeledEdit(this, wxID_ANY, "Pairings to find", wxEmptyString, 3,
                            above ? wxVERTICAL : wxHORIZONTAL, "pairsedit");
  sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(alternate, 0, wxEXPAND | wxALL, 2);
  sizer->Add(pairs, 0, wxEXPAND | wxALL, 2);
  SetSizer(sizer);
  Fit();
}

bool vxAO3PairingPanel::LoadFromFilter(const vxAO3PairFilter* filter) {
  wxASSERT_MSG(filter, "no pairing filter to show");
  // An invalid filter changes nothing in the panel; the pairing editor ignores this result.
  if (!filter || !filter->IsValid()) return false;
  pairs->SetValue(filter->GetNamesData());
  alternate->SetValue(filter->GetAlternate());
  return true;
}

vxAO3PairFilter* vxAO3PairingPanel::GetFilter() const {
  auto made = std::make_unique<vxAO3PairFilter>();
  // The pairs text must parse, or the result is null; the alternates flag is copied afterwards.
  if (!made->SetNamesData(pairs->GetValue())) return nullptr;
  made->SetAlternates(alternate->GetValue());
  return made.release();
}

vxAO3_PairingFilterEditor::vxAO3_PairingFilterEditor(wxWindow* parent,
                                                     const vxAO3PairFilter* filter,
                                                     const vxFilterMap* map, wxWindowID id,
                                                     const wxString& name)
    : vxBaseFilterEditor(parent, map, filter, id, name) {
  panel = new vxAO3PairingPanel(this, wxID_ANY, false, "vxAO3PairingPanel");
  ArrangePanel(panel);
  if (filter) LoadFilter(filter);
}

void vxAO3_PairingFilterEditor::LoadFilter(const vxBaseFilter* filter) {
  wxASSERT_MSG(filter, "no filter to load");
  if (!filter) return;
  TakeFilter(filter);
  panel->LoadFromFilter(static_cast<const vxAO3PairFilter*>(filter));
  NameLoad();
}

vxBaseFilter* vxAO3_PairingFilterEditor::GetFilter() { return Named(panel->GetFilter()); }

bool vxAO3_PairingFilterEditor::GeneralCheck() const {
  if (NameNUniq()) return false;
  // Builds a throwaway filter only to test the text; unlike the fandom editor, it shows no message
  // for bad pairs.
  std::unique_ptr<vxAO3PairFilter> made(panel->GetFilter());
  return made && made->IsValid();
}
