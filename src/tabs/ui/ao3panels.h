#pragma once
// The AO3 works search's "Main" page: the fandom picker over the AO3
// catalogue with the listing options below it, beside the editor of the
// search's default AO3 filters (author, characters, word and kudos counts,
// completed, ratings, orientations, additional tags).
#include <wx/panel.h>
#include <wx/string.h>

#include "tabs/ui/searchgrouping.h"

class wxBoxSizer;
class wxCheckBox;
class wxChoice;
class wxFlexGridSizer;
class wxStaticBoxSizer;
class wxStaticText;
class vxAO3Search;
class vxCharCheckBoxGroup;
class vxComplFiltEdit;
class vxLabeledEdit;
class vxMinMaxUPanel;
class vxSimpleExprEdit;
class vx_Gen_CatPicker;

// How AO3 names itself in labels, titles and default filter names.
extern const wxString AO3_SITENAME;

// Names of the default filters the AO3 editor keeps (beside the base's
// main expression).
extern const wxString DEF_ao3author_name;
extern const wxString DEF_ao3chars_name;
extern const wxString DEF_ao3wc_name;
extern const wxString DEF_ao3kudof_name;
extern const wxString DEF_ao3com_name;
extern const wxString DEF_ao3rat_name;
extern const wxString DEF_ao3ori_name;
extern const wxString DEF_ao3etf_name;

class vxAO3_ESearchOptions : public wxPanel {
 public:
  vxAO3_ESearchOptions(wxWindow* parent, vxAO3Search* search, bool boxed, bool wide);

  // False for no search or a choice without selection (the search is then
  // left as it was).
  bool SaveToSearch(vxAO3Search* search) const;
  bool LoadFromSearch(const vxAO3Search* search);
  void SetDefaults();

  wxChoice* GetRating() const { return rating; }
  wxChoice* GetOrientation() const { return orientation; }
  wxChoice* GetWarnings() const { return warnings; }
  wxChoice* GetOrder() const { return order; }
  wxCheckBox* GetCompleted() const { return completed; }
  vxLabeledEdit* GetExtraTags() const { return extratags; }

 private:
  wxStaticText* ratinglabel;
  wxChoice* rating;
  wxStaticText* orientlabel;
  wxChoice* orientation;
  wxStaticText* warnlabel;
  wxChoice* warnings;
  wxStaticText* orderlabel;
  wxChoice* order;
  wxCheckBox* completed;
  vxLabeledEdit* extratags;
  bool boxed;
  bool wide;
  wxStaticBoxSizer* box = nullptr;
  wxFlexGridSizer* grid;
};

class vxAO3_SearchPanel : public wxPanel {
 public:
  vxAO3_SearchPanel(wxWindow* parent, vxAO3Search* search, wxWindowID id, const wxString& name);

  // False, after the picker's message, when a fandom expression does not
  // parse; the options and picks are stored and applied either way.
  bool StoreTo(vxAO3Search* search);
  bool LoadFrom(vxAO3Search* search);

  vx_Gen_CatPicker* GetPicker() const { return picker; }
  vxAO3_ESearchOptions* GetOptions() const { return options; }

 private:
  vx_Gen_CatPicker* picker;
  vxAO3_ESearchOptions* options;
  wxBoxSizer* sizer;
};

class vxAO3_DFE : public vxDefaultFilterEditorBase {
 public:
  vxAO3_DFE(wxWindow* parent, wxWindowID id, vxSearchCore* search);

  // False, storing nothing, when an expression does not parse (after its
  // message).
  bool SaveFiltersExtended() override;
  bool ChangeSearchExtended(vxSearchCore* search) override;

  vxSimpleExprEdit* GetAuthor() const { return author; }
  vxSimpleExprEdit* GetCharacters() const { return characters; }
  vxMinMaxUPanel* GetWordCount() const { return wordcount; }
  vxMinMaxUPanel* GetKudos() const { return kudos; }
  vxComplFiltEdit* GetCompleted() const { return completed; }
  vxCharCheckBoxGroup* GetRatings() const { return ratings; }
  vxCharCheckBoxGroup* GetOrientations() const { return orientations; }
  vxSimpleExprEdit* GetExtraTags() const { return extratags; }

 private:
  wxStaticText* authlabel;
  vxSimpleExprEdit* author;
  wxStaticText* charlabel;
  vxSimpleExprEdit* characters;
  wxStaticText* wclabel;
  vxMinMaxUPanel* wordcount;
  wxStaticText* kudolabel;
  vxMinMaxUPanel* kudos;
  vxComplFiltEdit* completed;
  vxCharCheckBoxGroup* ratings;
  vxCharCheckBoxGroup* orientations;
  wxStaticText* etflabel;
  vxSimpleExprEdit* extratags;
  wxFlexGridSizer* exprgrid;
  wxFlexGridSizer* countgrid;
  wxBoxSizer* valuecolumn;
};

class vxAO3_Panel1 : public vxSearchPanelBase {
 public:
  vxAO3_Panel1(wxWindow* parent, vxAO3Search* search, wxWindowID id, const wxString& name);

  // False, storing nothing, when a default filter is refused; false after
  // the picker's message when a fandom expression does not parse.
  bool LoadToObj() override;
  bool ChangeObj(vxSearchCore* newSearch) override;
  vxDefaultFilterEditorBase* MakeTypedFilEdit() override;

  vxAO3_DFE* GetDFE() const;
  vxAO3_SearchPanel* GetSearchPanel() const { return searchpanel; }

 private:
  vxAO3Search* AO3() const;

  vxAO3_SearchPanel* searchpanel;
};
