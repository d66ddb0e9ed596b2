/*
 * Declares the filter editors for URL patterns, full expressions and simple expressions. Each one
 * keeps a pointer to its value panel and exposes it through GetPanel. The simple-expression editor
 * is abstract: vxSimpleSLeafEditor supplies MakeTypedFilter by constructing its Filter class from
 * the parsed expression. The four aliases at the end bind that template to the author, character,
 * category and language filters.
 */
#pragma once
// Editors of the URL filter, the expression filter and the filters that
// test one text of an item with a simple expression.
#include "editors/ui/basefiltereditor.h"

class vxExpressionEditor;
class vxSimpleExpFilterCore;
class vxSimpleExpr;
class vxSimpleExprEdit;
class vxUrlFilEdit;
class vxUrlFilter;
class vxExpressionFilter;

class vxUrlFilterEditor : public vxBaseFilterEditor {
 public:
  vxUrlFilterEditor(wxWindow* parent, const vxFilterMap* map, const vxUrlFilter* filter,
                    wxWindowID id, const wxString& name);

  void LoadFilter(const vxBaseFilter* filter) override;
  vxBaseFilter* GetFilter() override;
  bool GeneralCheck() const override;

  vxUrlFilEdit* GetPanel() const { return panel; }

 private:
  // Child panel holding the include and exclude pattern lists.
  vxUrlFilEdit* panel;
};

class vxExprFilterEditor : public vxBaseFilterEditor {
 public:
  // global limits picks and name checks to global filters and is passed on to the panel as
  // globalOnly.
  vxExprFilterEditor(wxWindow* parent, vxFilterMap* map, bool global,
                     const vxExpressionFilter* filter, wxWindowID id, const wxString& name);

  void LoadFilter(const vxBaseFilter* filter) override;
  vxBaseFilter* GetFilter() override;
  bool GeneralCheck() const override;
  // Forwards the new map to the base editor and to the expression panel.
  void ChangeMap(vxFilterMap* map) override;

  vxExpressionEditor* GetPanel() const { return panel; }
  bool IsGlobal() const { return global; }

 private:
  vxExpressionEditor* panel;
  bool global;
};

class vxSimpleSFilterEditor : public vxBaseFilterEditor {
 public:
  vxSimpleSFilterEditor(wxWindow* parent, const vxFilterMap* map,
                        const vxSimpleExpFilterCore* filter, wxWindowID id, const wxString& name);

  void LoadFilter(const vxBaseFilter* filter) override;
  vxBaseFilter* GetFilter() override;
  bool GeneralCheck() const override;
  // A new filter of the leaf's class that takes the parsed expression over.
  virtual vxSimpleExpFilterCore* MakeTypedFilter(vxSimpleExpr* expr) const = 0;

  vxSimpleExprEdit* GetPanel() const { return panel; }

 protected:
  vxSimpleExprEdit* panel;
  // The filter last given to the constructor or to LoadFilter; it is only pointed at, not owned.
  const vxSimpleExpFilterCore* typed;
};

// The leaves differ only in the filter class they make.
template <class Filter>
class vxSimpleSLeafEditor : public vxSimpleSFilterEditor {
 public:
  // Filter must derive from vxSimpleExpFilterCore and have a constructor that takes a
  // vxSimpleExpr*.
  vxSimpleSLeafEditor(wxWindow* parent, const vxFilterMap* map, const Filter* filter,
                      wxWindowID id, const wxString& name)
      : vxSimpleSFilterEditor(parent, map, filter, id, name) {}
  vxSimpleExpFilterCore* MakeTypedFilter(vxSimpleExpr* expr) const override {
    return new Filter(expr);
  }
};

// Forward declarations are enough for the aliases; each Filter must be complete where
// MakeTypedFilter is instantiated.
class vxAuthExprFilter;
class vxCharExprFilter;
class vxCategoryExprFilter;
class vxLanguageExprFilter;
using vxAuthorFilterEditor = vxSimpleSLeafEditor<vxAuthExprFilter>;
using vxCharFilterEditor = vxSimpleSLeafEditor<vxCharExprFilter>;
using vxCategoryFilterEditor = vxSimpleSLeafEditor<vxCategoryExprFilter>;
using vxLanguageFilterEditor = vxSimpleSLeafEditor<vxLanguageExprFilter>;
