#pragma once
// Editors of the AO3 work filters: the rating, orientation and warning
// letter sets as check boxes, the fandom expressions with the crossover
// option, the relationship pairs, the additional-tags expression and the
// kudos range. The label tables also label the AO3 tab's default filters.
#include <wx/panel.h>
#include <wx/string.h>

#include "core/ui/widgets.h"
#include "editors/ui/basefiltereditor.h"
#include "editors/ui/exprfiltereditors.h"
#include "editors/ui/rangetageditors.h"
#include "sites/ao3/ao3filters.h"

class wxBoxSizer;
class wxCheckBox;
class wxCommandEvent;
class wxStaticText;
class vxSimpleExprEdit;

// One label per letter of ao3con::rating_ac, ao3con::orient_ac and
// AO3_WARNSET, in the same order.
extern const wxString ratinglist[5];
extern const wxString orientlist[7];
extern const wxString warnlist[5];

enum { vxID_AO3F_CROSSOVER = 6262, vxID_AO3F_ALLMATCH = 6263 };

// What distinguishes the three letter-set editors.
struct vxAO3LetterTable {
  const char* grouplabel;
  const wxString* labels;
  unsigned long count;
  const wxString* letters;
};

// A letter-set filter as one group of check boxes, one per letter.
class vxAO3LettersEditor : public vxBaseFilterEditor {
 public:
  vxAO3LettersEditor(wxWindow* parent, const vxSpecialsFilter* filter, const vxFilterMap* map,
                     wxWindowID id, const wxString& name, const vxAO3LetterTable& table);

  void LoadFilter(const vxBaseFilter* filter) override;
  vxBaseFilter* GetFilter() override;
  bool GeneralCheck() const override { return !NameNUniq(); }
  // A new filter of the editor's class with an empty set.
  virtual vxSpecialsFilter* NewLetterFilter() const = 0;

  vxCharCheckBoxGroup* GetGroup() const { return group; }

 private:
  vxCharCheckBoxGroup* group;
};

template <class Filter, const vxAO3LetterTable& table>
class vxAO3LettersLeafEditor : public vxAO3LettersEditor {
 public:
  vxAO3LettersLeafEditor(wxWindow* parent, const Filter* filter, const vxFilterMap* map,
                         wxWindowID id, const wxString& name)
      : vxAO3LettersEditor(parent, filter, map, id, name, table) {}
  vxSpecialsFilter* NewLetterFilter() const override { return new Filter(wxString()); }
};

extern const vxAO3LetterTable ao3_ratingtable;
extern const vxAO3LetterTable ao3_orienttable;
extern const vxAO3LetterTable ao3_warntable;
using vxAO3_RatingFilterEditor = vxAO3LettersLeafEditor<vxAO3RatingFilter, ao3_ratingtable>;
using vxAO3_OrientFilterEditor = vxAO3LettersLeafEditor<vxAO3OrientationFilter, ao3_orienttable>;
using vxAO3_WarnFilterEditor = vxAO3LettersLeafEditor<vxAO3WarnFilter, ao3_warntable>;

class vxAO3FandomFilterEditor : public vxBaseFilterEditor {
 public:
  vxAO3FandomFilterEditor(wxWindow* parent, const vxFilterMap* map,
                          const vxAO3FandomFilter* filter, wxWindowID id, const wxString& name);

  void LoadFilter(const vxBaseFilter* filter) override;
  vxBaseFilter* GetFilter() override;
  bool GeneralCheck() const override;

  wxCheckBox* GetCrossoverBox() const { return crossover; }
  wxCheckBox* GetAllMatchBox() const { return allmatch; }
  vxSimpleExprEdit* GetPerFandomEditor() const { return perfandom; }
  vxSimpleExprEdit* GetGeneralEditor() const { return general; }

 private:
  void HandleCrossoverCheck(wxCommandEvent& event);
  void EnableCrossoverParts(bool on);

  wxCheckBox* crossover;
  wxCheckBox* allmatch;
  wxStaticText* perlabel;
  vxSimpleExprEdit* perfandom;
  wxStaticText* generallabel;
  vxSimpleExprEdit* general;
  wxBoxSizer* rowsizer;
  wxBoxSizer* columnsizer;
  const vxAO3FandomFilter* shown = nullptr;  // not owned

  wxDECLARE_EVENT_TABLE();
};

// The pairs text and the alternates box of a relationships filter.
class vxAO3PairingPanel : public wxPanel {
 public:
  vxAO3PairingPanel(wxWindow* parent, wxWindowID id, bool labelAbove, const wxString& name);

  // False, showing nothing new, for a filter that is not valid.
  bool LoadFromFilter(const vxAO3PairFilter* filter);
  // A new filter, or null when the pairs text does not parse.
  vxAO3PairFilter* GetFilter() const;

  wxCheckBox* GetAlternateBox() const { return alternate; }
  vxLabeledEdit* GetPairsEdit() const { return pairs; }

 private:
  wxCheckBox* alternate;
  vxLabeledEdit* pairs;
  wxBoxSizer* sizer;
  bool above;
};

class vxAO3_PairingFilterEditor : public vxBaseFilterEditor {
 public:
  vxAO3_PairingFilterEditor(wxWindow* parent, const vxAO3PairFilter* filter,
                            const vxFilterMap* map, wxWindowID id, const wxString& name);

  void LoadFilter(const vxBaseFilter* filter) override;
  vxBaseFilter* GetFilter() override;
  bool GeneralCheck() const override;

  vxAO3PairingPanel* GetPanel() const { return panel; }

 private:
  vxAO3PairingPanel* panel;
};

using vxExtraTagFilterEditor = vxSimpleSLeafEditor<vxExtraTagFilter>;
using vxAO3KudoFilterEditor = vxMinMaxLeafEditor<vxAO3KudoFilter, true>;
