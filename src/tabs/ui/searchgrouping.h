#pragma once
// The search-definition panel a search tab shows first: name and
// description, the output directory and the pages "Main" (the site's
// parameter panel), "Filters" (the search's local filter map) and
// "Categories" (its result categories). Also the bases of the site's
// parameter panel and of its default-filter editor ("Main Filter :").
#include <wx/panel.h>
#include <wx/scrolwin.h>

#include <memory>

class wxArrayString;
class wxBoxSizer;
class wxFileDirPickerEvent;
class wxNotebook;
class wxStaticBoxSizer;
class wxStaticText;
class vxBaseFilter;
class vxDefaultFilterEditorBase;
class vxDirPicker;
class vxExpressionEditor;
class vxFilterMap;
class vxFilterMapEditor;
class vxMainCategoriesEditor;
class vxNameDescEditor;
class vxResultCollection;
class vxSearchCore;
class vxBaseFilter;
class vxSearchPanelBase;
class vxSimpleExpr;
class vxSimpleExprEdit;
class vxSingleSearchThreadBase;

enum { vxID_SEARCHNAME = 6259 };

// Shows why an expression typed into the definition cannot be used; every
// panel of the definition names its expressions through this.
void vxShowInvalidExpression(const wxString& label, const wxString& message);

// The parsed text of a default filter's expression box, or null after the
// user was told why it does not parse.
std::unique_ptr<vxSimpleExpr> vxParseDefaultExpr(vxSimpleExprEdit* editor, const wxString& label);
// A simple-expression filter of the box's text, or null as above.
template <class Filter>
std::unique_ptr<Filter> vxDefaultExprFilter(vxSimpleExprEdit* editor, const wxString& label) {
  std::unique_ptr<vxSimpleExpr> expr = vxParseDefaultExpr(editor, label);
  return expr ? std::make_unique<Filter>(expr.get()) : nullptr;
}
// Replaces the map's filter of that name, or adds it; the map takes it.
void vxStoreDefaultFilter(vxFilterMap* map, std::unique_ptr<vxBaseFilter> filter,
                          const wxString& name);

// A notebook page that scrolls its content, made with the page as parent,
// when the notebook gives it less room than the content needs.
class vxScrolledPage : public wxScrolledWindow {
 public:
  vxScrolledPage(wxWindow* parent, const wxString& name);
  void SetContent(wxWindow* content);
};

class vxSearchGroupingCore : public wxPanel {
 public:
  vxSearchGroupingCore(wxWindow* parent, wxWindowID id, const wxString& name);
  // The panels borrow the search: they go first.
  ~vxSearchGroupingCore() override;
  vxSearchGroupingCore(const vxSearchGroupingCore&) = delete;
  vxSearchGroupingCore& operator=(const vxSearchGroupingCore&) = delete;

  virtual vxSearchPanelBase* MakeFirstPanel(int id) = 0;
  virtual vxSearchCore* MakeTypedSearch() const = 0;
  virtual vxResultCollection* MakeTypedCollection() const = 0;
  virtual vxSingleSearchThreadBase* MakeTypedThread() const = 0;
  // Copies the controls into the search; false when one is invalid (the
  // editor concerned has said why).
  virtual bool UpdateSearchData() = 0;
  virtual void WindowResized(unsigned long width, unsigned long height) = 0;
  virtual void FinishConstruction() = 0;
  // Read-only while a run uses the search.
  virtual void SetRunning(bool running);

  vxSearchCore* GetSearchObj() const { return search.get(); }
  bool ReloadPanel1();
  vxSearchPanelBase* GetFirstPanel() const { return firstpanel; }

 protected:
  // The given search, or a new one of the site when none is given.
  void SetSearch(std::unique_ptr<vxSearchCore> given);

  vxSearchPanelBase* firstpanel = nullptr;
  std::unique_ptr<vxSearchCore> search;
};

class vxSearchGrouping : public vxSearchGroupingCore {
 public:
  vxSearchGrouping(wxWindow* parent, wxWindowID id, const wxArrayString* filterTypes,
                   const wxString& name);

  bool UpdateSearchData() override;
  void WindowResized(unsigned long width, unsigned long height) override;
  void FinishConstruction() override;
  void SetRunning(bool running) override;
  virtual void MoreResized(unsigned long width, unsigned long height) = 0;

  // The name in the name box; a blank one is refused with the editor's
  // message and the last good name comes back (the default result file
  // already has that name: NameChangeEvent gave it).
  wxString GetDisplayName();
  void NameChangeEvent(wxCommandEvent& event);
  void HandleNewDirectory(wxFileDirPickerEvent& event);

  wxNotebook* GetNotebook() const { return notebook; }
  // The parent of the site's first panel: the scrolled "Main" page.
  wxWindow* GetMainPage() const { return mainpage; }
  vxFilterMapEditor* GetFilterMapEditor() const { return mapeditor; }
  vxMainCategoriesEditor* GetCategoriesEditor() const { return cateditor; }
  vxNameDescEditor* GetNameEditor() const { return nameeditor; }
  vxDirPicker* GetDirPicker() const { return dirpicker; }

 protected:
  // A new search of the site made ready to edit: empty filters, the default
  // result category on, result files under default directory `dir`.
  static vxSearchCore* ReadyNewSearch(vxSearchCore* made, unsigned dir);

  bool custinit = false;

 private:
  // The picker's folder becomes the base of the result files; the file
  // pickers show a relative file that had to give way.
  void TakeOutputFolder();
  vxFilterMapEditor* mapeditor = nullptr;
  vxMainCategoriesEditor* cateditor = nullptr;
  wxNotebook* notebook;
  vxScrolledPage* mainpage;
  vxScrolledPage* filterspage;
  vxScrolledPage* categoriespage;
  vxNameDescEditor* nameeditor = nullptr;
  vxDirPicker* dirpicker = nullptr;
  wxBoxSizer* sizer = nullptr;
  bool constructing = false;
  const wxArrayString* filtertypes;  // not owned
};

class vxSearchPanelBase : public wxPanel {
 public:
  // p: share of the parameter box in the side-by-side layout (of 10).
  vxSearchPanelBase(wxWindow* parent, vxSearchCore* search, wxWindowID id, bool notebookMode,
                    bool vertical, unsigned long p, const wxString& name);

  // Copies the controls into the search; false stops a Start or a save.
  virtual bool LoadToObj() = 0;
  virtual bool ChangeObj(vxSearchCore* search) = 0;
  virtual vxDefaultFilterEditorBase* MakeTypedFilEdit() = 0;

  bool ReloadObj();
  bool ArrangePanels();

  vxDefaultFilterEditorBase* GetFilterEditor() const { return filtereditor; }
  wxWindow* GetParamPanel() const { return parampanel; }
  wxNotebook* GetNotebook() const { return notebook; }

 protected:
  // The parents of the parameter panel and the filter editor: their
  // scrolled pages in the notebook layout, else this panel.
  wxWindow* ParamParent();
  wxWindow* FilterParent();

  vxSearchCore* search;  // not owned
  vxDefaultFilterEditorBase* filtereditor = nullptr;
  wxWindow* parampanel = nullptr;
  wxNotebook* notebook = nullptr;
  vxScrolledPage* parampage = nullptr;
  vxScrolledPage* filterpage = nullptr;
  bool usenotebook;
  unsigned long proportion;
  wxStaticBoxSizer* parambox = nullptr;
  wxStaticBoxSizer* filterbox = nullptr;
  wxBoxSizer* topsizer;
};

class vxDefaultFilterEditorBase : public wxPanel {
 public:
  vxDefaultFilterEditorBase(wxWindow* parent, wxWindowID id, vxSearchCore* search,
                            unsigned long p1, unsigned long p2);

  // The site's own default filters into the default filter map.
  virtual bool SaveFiltersExtended() = 0;
  virtual bool ChangeSearchExtended(vxSearchCore* search) = 0;

  // False, storing nothing, when the main expression does not parse or the
  // site's own filters are refused: a run never goes on with filters the
  // user has replaced.
  bool SaveFilters();
  bool ChangeSearch(vxSearchCore* search);

  vxExpressionEditor* GetMainEditor() const { return mainexpr; }

 protected:
  vxFilterMap* defaultmap = nullptr;  // not owned
  vxSearchCore* search;              // not owned
  wxStaticText* mainlabel;
  vxExpressionEditor* mainexpr;
  wxBoxSizer* filtercolumn;
  wxBoxSizer* toprow;
  wxBoxSizer* outercolumn;
};
