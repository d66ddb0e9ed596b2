#pragma once
// The check boxes of a rating filter, one box per rating letter, shown from
// and stored into a filter with Includes and FromString; and the editor of
// a rating filter, which holds them.
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/string.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "editors/ui/basefiltereditor.h"

template <class Filter>
class vxRatingBoxes : public wxPanel {
 public:
  using FilterType = Filter;

  // False for null; otherwise a box is ticked exactly when the filter
  // includes its letter.
  bool LoadValue(const Filter* filter) {
    if (!filter) return false;
    for (size_t i = 0; i < boxes.size(); ++i) boxes[i]->SetValue(filter->Includes(letters[i]));
    return true;
  }
  // False for null; otherwise the ticked boxes' letters, in order, become
  // the filter's text.
  bool StoreValue(Filter* filter) const {
    if (!filter) return false;
    wxString ticked;
    for (size_t i = 0; i < boxes.size(); ++i)
      if (boxes[i]->GetValue()) ticked += letters[i];
    filter->FromString(ticked);
    return true;
  }
  std::unique_ptr<Filter> GetValue() const {
    auto filter = std::make_unique<Filter>();
    StoreValue(filter.get());
    return filter;
  }
  // The box of the n-th letter.
  wxCheckBox* GetBox(unsigned n) const { return n < boxes.size() ? boxes[n] : nullptr; }

 protected:
  // One box per label, for the letters in the same order.
  vxRatingBoxes(wxWindow* parent, wxWindowID id, const wxString& name, const wxString& ratingLetters,
                std::initializer_list<const char*> labels)
      : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name),
        letters(ratingLetters) {
    for (const char* label : labels) boxes.push_back(new wxCheckBox(this, wxID_ANY, label));
  }

  std::vector<wxCheckBox*> boxes;

 private:
  wxString letters;
};

// The editor of a rating filter: the panel in its column form.
template <class Panel>
class vxRatingFilterEditor : public vxBaseFilterEditor {
 public:
  using Filter = typename Panel::FilterType;

  vxRatingFilterEditor(wxWindow* parent, const Filter* filter, const vxFilterMap* map,
                       wxWindowID id, const wxString& name)
      : vxBaseFilterEditor(parent, map, filter, id, name) {
    panel = new Panel(this, wxID_ANY, false, filter);
    ArrangePanel(panel);
  }

  void LoadFilter(const vxBaseFilter* filter) override {
    TakeFilter(filter);
    panel->LoadValue(static_cast<const Filter*>(filter));
    NameLoad();
  }
  vxBaseFilter* GetFilter() override { return Named(panel->GetValue().release()); }
  bool GeneralCheck() const override { return !NameNUniq(); }
  Panel* GetPanel() const { return panel; }

 private:
  Panel* panel;
};
