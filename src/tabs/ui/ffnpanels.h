#pragma once
// The FFN search's parameter panel: the category picker over the site's
// options (rating, word count, genre, language, completed), beside the
// editor of the search's default FFN filters.
#include <wx/panel.h>

#include "tabs/ui/searchgrouping.h"

class wxCheckBox;
class wxChoice;
class wxFlexGridSizer;
class wxStaticBoxSizer;
class wxStaticText;
class vxComplFiltEdit;
class vxFFNSearch;
class vxMinMaxUPanel;
class vxSimpleExprEdit;
class vxTagCategorizer;
class vx_FFN_CatPicker;

class vxFFN_ESearchOptions : public wxPanel {
 public:
  vxFFN_ESearchOptions(wxWindow* parent, vxFFNSearch* search, bool boxed, bool vertical);

  // Stops at the first stored option no table holds (false); the controls
  // after it keep what they showed.
  bool LoadFromSearch(vxFFNSearch* search);
  bool SaveToSearch(vxFFNSearch* search) const;
  void SetDefaults();
  void Disable(bool flag);

  wxChoice* GetRating() const { return rating; }
  wxChoice* GetGenre() const { return genre; }
  wxChoice* GetLength() const { return length; }
  wxChoice* GetLanguage() const { return language; }
  wxCheckBox* GetCompleted() const { return completed; }

 private:
  wxChoice* rating;
  wxChoice* genre;
  wxChoice* length;
  wxChoice* language;
  wxCheckBox* completed;
  wxStaticText* ratinglabel;
  wxStaticText* lengthlabel;
  wxStaticText* genrelabel;
  wxStaticText* languagelabel;
  wxFlexGridSizer* grid;
  wxStaticBoxSizer* box = nullptr;
  bool boxed;
  bool vertical;
};

class vxFFN_SearchPanel : public wxPanel {
 public:
  vxFFN_SearchPanel(wxWindow* parent, vxFFNSearch* search, wxWindowID id, const wxString& name);

  bool LoadFrom(vxFFNSearch* search);
  // False when a category expression does not parse (the picker has said
  // why).
  bool StoreTo(vxFFNSearch* search);

  vx_FFN_CatPicker* GetPicker() const { return picker; }
  vxFFN_ESearchOptions* GetOptions() const { return options; }

 private:
  vx_FFN_CatPicker* picker;
  vxFFN_ESearchOptions* options;
  wxBoxSizer* sizer;
};

class vxFFN_DFE : public vxDefaultFilterEditorBase {
 public:
  vxFFN_DFE(wxWindow* parent, wxWindowID id, vxSearchCore* search);

  // False, storing nothing, when the author, character or language
  // expression does not parse.
  bool SaveFiltersExtended() override;
  bool ChangeSearchExtended(vxSearchCore* search) override;
  void Disable(bool flag);

  vxTagCategorizer* GetCategorizer() const { return categorizer; }
  vxMinMaxUPanel* GetWordCount() const { return wordcount; }
  vxMinMaxUPanel* GetFavs() const { return favs; }
  vxComplFiltEdit* GetCompleted() const { return completed; }
  vxSimpleExprEdit* GetLanguage() const { return language; }
  vxSimpleExprEdit* GetAuthor() const { return author; }
  vxSimpleExprEdit* GetCharacters() const { return characters; }

 private:
  vxTagCategorizer* categorizer;
  vxMinMaxUPanel* wordcount;
  vxMinMaxUPanel* favs;
  vxComplFiltEdit* completed;
  vxSimpleExprEdit* language;
  vxSimpleExprEdit* author;
  vxSimpleExprEdit* characters;
  wxStaticText* wclabel;
  wxStaticText* favslabel;
  wxStaticText* langlabel;
  wxStaticText* authlabel;
  wxStaticText* charlabel;
  wxFlexGridSizer* valuegrid;
  wxFlexGridSizer* exprgrid;
};

class vxFFN_Panel1 : public vxSearchPanelBase {
 public:
  vxFFN_Panel1(wxWindow* parent, vxFFNSearch* search, wxWindowID id, const wxString& name);

  bool LoadToObj() override;
  bool ChangeObj(vxSearchCore* newSearch) override;
  vxDefaultFilterEditorBase* MakeTypedFilEdit() override;

  vxFFN_SearchPanel* GetSearchPanel() const { return searchpanel; }
  vxFFN_DFE* GetDFE() const;

 private:
  vxFFNSearch* FFN() const;

  vxFFN_SearchPanel* searchpanel;
};
