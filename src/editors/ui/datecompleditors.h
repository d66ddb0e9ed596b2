/*
 * Declares the value panels and editors for the completed-story, FFN rating and date filters.
 * vxCompletedFilterEditor holds a vxComplFiltEdit, which is a vxCFE_Core1 with one checkbox.
 * vxDateRangeFilterEditor holds a vxDateRangePanel, where each end of the range is a date picker
 * paired with an "Undefined" checkbox. That editor is abstract, and vxDateLeafEditor makes it
 * concrete by building the right filter class in NewDateFilter. The updated-date and
 * published-date editors, like the FFN rating editor, are type aliases of these templates.
 */
#pragma once
// Value panels and editors of the completed-story, FFN rating and date
// range filters.
#include <wx/panel.h>

#include "editors/ui/basefiltereditor.h"
#include "editors/ui/ratingboxes.h"
#include "sites/ffn/ffnfilters.h"

class wxBoxSizer;
class wxCheckBox;
class wxDatePickerCtrl;
class wxSizer;
class wxStaticText;
class vxCompletedFilter;
class vxDateRangeFilter;

// Window ids of the two "Undefined" checkboxes. The panel's event table routes their clicks to
// EvUndefinedFrom and EvUndefinedTo, so the values must not clash with other ids in the same
// window.
enum { vxID_DATE_UNDEFFROM = 6260, vxID_DATE_UNDEFTO = 6261 };

class vxCFE_Core1 : public wxPanel {
 public:
  vxCFE_Core1(wxWindow* parent, wxWindowID id, const vxCompletedFilter* filter);

  bool LoadValue(const vxCompletedFilter* filter);
  bool StoreValue(vxCompletedFilter* filter) const;
  vxCompletedFilter* GetValue() const;
  wxCheckBox* GetBox() const { return box; }

 private:
  wxCheckBox* box;
};

// Only inherits the constructors, so it behaves the same as vxCFE_Core1 under the name the
// completed-filter editor uses.
class vxComplFiltEdit : public vxCFE_Core1 {
 public:
  using vxCFE_Core1::vxCFE_Core1;
};

// One box per letter of "K+TM".
class vxFFN_RatingEditPanel : public vxRatingBoxes<vxFFNRatingFilter> {
 public:
  vxFFN_RatingEditPanel(wxWindow* parent, wxWindowID id, bool oneRow,
                        const vxFFNRatingFilter* filter);

 private:
  bool onerow;
};

class vxDateRangePanel : public wxPanel {
 public:
  vxDateRangePanel(wxWindow* parent, wxWindowID id);

  // LoadValue and StoreValue copy between a filter and the pickers and checkboxes, in opposite
  // directions.
  bool LoadValue(const vxDateRangeFilter* filter);
  // Back to the start: no dates, both pickers enabled, boxes unticked.
  void Reset();
  bool CheckOk() const;
  void ShowErrorMsg() const;
  bool StoreValue(vxDateRangeFilter* filter) const;

  // The accessors below give the picker and checkbox of each end of the range.
  wxDatePickerCtrl* GetFromPicker() const { return frompicker; }
  wxDatePickerCtrl* GetToPicker() const { return topicker; }
  wxCheckBox* GetFromUndefined() const { return fromundef; }
  wxCheckBox* GetToUndefined() const { return toundef; }

 private:
  // The picker's date, or no date when "Undefined" is ticked or the picker
  // holds none.
  wxDateTime DateOf(const wxDatePickerCtrl* picker, const wxCheckBox* undefined) const;
  void ShowEnd(const wxDateTime& date, wxDatePickerCtrl* picker, wxCheckBox* undefined);
  void EvUndefinedFrom(wxCommandEvent& event);
  void EvUndefinedTo(wxCommandEvent& event);

  wxStaticText* fromlabel;
  wxStaticText* tolabel;
  wxDatePickerCtrl* frompicker;
  wxDatePickerCtrl* topicker;
  wxCheckBox* fromundef;
  wxCheckBox* toundef;

  wxDECLARE_EVENT_TABLE();
};

class vxCompletedFilterEditor : public vxBaseFilterEditor {
 public:
  vxCompletedFilterEditor(wxWindow* parent, const vxCompletedFilter* filter,
                          const vxFilterMap* map, wxWindowID id, const wxString& name);

  void LoadFilter(const vxBaseFilter* filter) override;
  vxBaseFilter* GetFilter() override;
  bool GeneralCheck() const override;
  vxComplFiltEdit* GetPanel() const { return panel; }

 private:
  // The value panel, created as a child window of this editor.
  vxComplFiltEdit* panel;
};

using vxFFN_RatingFilterEditor = vxRatingFilterEditor<vxFFN_RatingEditPanel>;

class vxDateRangeFilterEditor : public vxBaseFilterEditor {
 public:
  vxDateRangeFilterEditor(wxWindow* parent, const vxDateRangeFilter* filter,
                          const vxFilterMap* map, wxWindowID id, const wxString& name);

  void LoadFilter(const vxBaseFilter* filter) override;
  vxBaseFilter* GetFilter() override;
  bool GeneralCheck() const override;
  // A new filter of the editor's class, both dates unset.
  virtual vxDateRangeFilter* NewDateFilter() const = 0;
  vxDateRangePanel* GetPanel() const { return panel; }

 private:
  // The date panel, created as a child window of this editor.
  vxDateRangePanel* panel;
};

// Filter must derive from vxDateRangeFilter and be default-constructible, because the constructor
// passes a const Filter* to the base and NewDateFilter returns new Filter() as a
// vxDateRangeFilter*.
template <class Filter>
class vxDateLeafEditor : public vxDateRangeFilterEditor {
 public:
  vxDateLeafEditor(wxWindow* parent, const Filter* filter, const vxFilterMap* map, wxWindowID id,
                   const wxString& name)
      : vxDateRangeFilterEditor(parent, filter, map, id, name) {}
  // The caller owns the returned filter.
  vxDateRangeFilter* NewDateFilter() const override { return new Filter(); }
};

// Forward declarations are enough for the aliases; the full classes are needed only where
// NewDateFilter is instantiated.
class vxUpdatedDateFilter;
class vxPublishedDateFilter;
using vxUpdatedDateFilterEditor = vxDateLeafEditor<vxUpdatedDateFilter>;
using vxPublishedDateFilterEditor = vxDateLeafEditor<vxPublishedDateFilter>;
