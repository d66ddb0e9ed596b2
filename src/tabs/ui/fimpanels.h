#pragma once
// The FIM story search's "Main" page: the listing options (phrase, genre and
// character tags, word range, completed, rating, order, mature, sex, gore)
// beside the editor of the search's default FIM filters (thumbs range,
// thumbs-up share, an expression over either description).
#include <wx/string.h>

#include "tabs/ui/searchgrouping.h"

class wxBoxSizer;
class wxCheckBox;
class wxChoice;
class wxStaticBoxSizer;
class wxStaticText;
class wxTextCtrl;
class vxFIMSearch;
class vxFIMThumbsPanel;
class vxLabeledUIntEdit;
class vxMinMaxUPanel;
class vxSimpleExprEdit;
class vxTagCategorizer;

// Names of the default filters the FIM editor keeps (beside the base's
// main expression).
namespace fimdefaults {
wxString ThumbsName();
wxString PercentName();
wxString DualDescName();
}  // namespace fimdefaults

class vxFIM_DFE : public vxDefaultFilterEditorBase {
 public:
  vxFIM_DFE(wxWindow* parent, wxWindowID id, vxSearchCore* search);

  // False, storing nothing, when the thumbs range or the expression is
  // refused (after the editor's message).
  bool SaveFiltersExtended() override;
  bool ChangeSearchExtended(vxSearchCore* search) override;

  vxFIMThumbsPanel* GetThumbs() const { return thumbs; }
  vxLabeledUIntEdit* GetPercent() const { return percent; }
  vxSimpleExprEdit* GetDescExpr() const { return descexpr; }

 private:
  wxStaticText* thumbslabel;
  vxFIMThumbsPanel* thumbs;
  vxLabeledUIntEdit* percent;
  wxStaticText* exprlabel;
  vxSimpleExprEdit* descexpr;
  wxBoxSizer* thumbscolumn;
};

class vxFIMPanel1 : public vxSearchPanelBase {
 public:
  vxFIMPanel1(wxWindow* parent, vxFIMSearch* search, wxWindowID id, const wxString& name);

  // False only without a search; a refused word range (after its message)
  // leaves the search without one, a refused order or range of the search
  // keeps its previous values.
  bool LoadToObj() override;
  bool ChangeObj(vxSearchCore* newSearch) override;
  vxDefaultFilterEditorBase* MakeTypedFilEdit() override;

  vxFIM_DFE* GetDFE() const;
  wxTextCtrl* GetPhrase() const { return phrase; }
  vxTagCategorizer* GetGenres() const { return genres; }
  vxTagCategorizer* GetCharacters() const { return characters; }
  vxMinMaxUPanel* GetWordRange() const { return words; }
  wxCheckBox* GetCompleted() const { return completed; }
  wxChoice* GetRating() const { return rating; }
  wxChoice* GetOrder() const { return order; }
  wxCheckBox* GetMature() const { return mature; }
  wxCheckBox* GetSex() const { return sex; }
  wxCheckBox* GetGore() const { return gore; }

 private:
  vxFIMSearch* FIM() const;
  void MakeParameterPage();

  wxStaticText* phraselabel = nullptr;
  wxTextCtrl* phrase = nullptr;
  vxTagCategorizer* genres = nullptr;
  vxTagCategorizer* characters = nullptr;
  wxStaticText* wordslabel = nullptr;
  vxMinMaxUPanel* words = nullptr;
  wxCheckBox* completed = nullptr;
  wxStaticText* ratinglabel = nullptr;
  wxChoice* rating = nullptr;
  wxStaticText* orderlabel = nullptr;
  wxChoice* order = nullptr;
  wxCheckBox* mature = nullptr;
  wxCheckBox* sex = nullptr;
  wxCheckBox* gore = nullptr;
  wxStaticBoxSizer* genrebox = nullptr;
  wxStaticBoxSizer* charbox = nullptr;
  wxBoxSizer* pagesizer = nullptr;
};
