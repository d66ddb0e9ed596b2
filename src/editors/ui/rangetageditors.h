#pragma once
// The unsigned range panel with the editors of the count-range filters, and
// the editors of the tag-list filters on the tag categorizer.
#include <wx/panel.h>

#include "editors/ui/basefiltereditor.h"

class wxSpinCtrl;
class wxStaticText;
class vxMinMaxUFilter;
class vxTagCategorizer;
class vxTagFilterCore;

// The labels "min" and "max" above their spin controls.
class vxMinMaxSpins : public wxPanel {
 public:
  wxSpinCtrl* GetMinCtrl() const { return minctrl; }
  wxSpinCtrl* GetMaxCtrl() const { return maxctrl; }

 protected:
  // Both controls start at 0 within their ranges.
  vxMinMaxSpins(wxWindow* parent, wxWindowID id, const wxString& name, int minLow, int minHigh,
                int maxLow, int maxHigh);

  wxStaticText* minlabel;
  wxStaticText* maxlabel;
  wxSpinCtrl* minctrl;
  wxSpinCtrl* maxctrl;
};

class vxMinMaxUPanel : public vxMinMaxSpins {
 public:
  enum { vxMINMAX_TOP = 20000000 };

  vxMinMaxUPanel(wxWindow* parent, wxWindowID id, const vxMinMaxUFilter* filter,
                 const wxString& name);

  // False (controls unchanged) for null or a filter that is not valid.
  bool SetFromObj(const vxMinMaxUFilter* filter);
  // Back to 0 and 0.
  void Reset();
  bool CheckCore(unsigned long& min, unsigned long& max) const;
  bool Check() const;
  // Shows "Invalid numbers" when the pair is refused.
  void ShowErrorMsg() const;
  bool LoadToObj(vxMinMaxUFilter* filter) const;
};

// Editors of the range filters: one panel, only the filter class differs.
class vxMinMaxFilterEditor : public vxBaseFilterEditor {
 public:
  vxMinMaxFilterEditor(wxWindow* parent, const vxFilterMap* map, const vxMinMaxUFilter* filter,
                       bool stretch, wxWindowID id, const wxString& name);

  void LoadFilter(const vxBaseFilter* filter) override;
  vxBaseFilter* GetFilter() override;
  bool GeneralCheck() const override;
  // A new filter of the editor's class, bounds 0 and 0.
  virtual vxMinMaxUFilter* NewRangeFilter() const = 0;

  vxMinMaxUPanel* GetPanel() const { return panel; }

 private:
  vxMinMaxUPanel* panel;
};

template <class Filter, bool stretch>
class vxMinMaxLeafEditor : public vxMinMaxFilterEditor {
 public:
  vxMinMaxLeafEditor(wxWindow* parent, const vxFilterMap* map, const Filter* filter, wxWindowID id,
                     const wxString& name)
      : vxMinMaxFilterEditor(parent, map, filter, stretch, id, name) {}
  vxMinMaxUFilter* NewRangeFilter() const override { return new Filter(); }
};

class vxWordCountFilter;
class vxFFNFavsFilter;
class vxFIMGroupSCFilter;
class vxFIMGroupMCFilter;
using vxWCFilterEditor = vxMinMaxLeafEditor<vxWordCountFilter, true>;
using vxFFNFavsFilterEditor = vxMinMaxLeafEditor<vxFFNFavsFilter, false>;
using vxFIMGroupSCFilterEditor = vxMinMaxLeafEditor<vxFIMGroupSCFilter, false>;
using vxFIMGroupMCFilterEditor = vxMinMaxLeafEditor<vxFIMGroupMCFilter, false>;

class vxTagFilterEditor : public vxBaseFilterEditor {
 public:
  vxTagFilterEditor(wxWindow* parent, const vxFilterMap* map, const vxTagFilterCore* filter,
                    wxWindowID id, const wxString& name);

  void LoadFilter(const vxBaseFilter* filter) override;
  vxBaseFilter* GetFilter() override;
  bool GeneralCheck() const override;
  // A new filter of the leaf's class with every tag ignored.
  virtual vxTagFilterCore* GetTagFilter() const = 0;
  // A new filter of the leaf's class holding the categorizer's listing.
  vxTagFilterCore* MakeBlankTagFilter() const;

  vxTagCategorizer* GetCategorizer() const { return categorizer; }

 private:
  vxTagCategorizer* categorizer;
};

template <class Filter>
class vxTagLeafEditor : public vxTagFilterEditor {
 public:
  vxTagLeafEditor(wxWindow* parent, const vxFilterMap* map, const Filter* filter, wxWindowID id,
                  const wxString& name)
      : vxTagFilterEditor(parent, map, filter, id, name) {}
  vxTagFilterCore* GetTagFilter() const override {
    auto* filter = new Filter();
    filter->SetToEmpty();
    return filter;
  }
};

class vxFFNTagFilter;
using vxFFNTagFilterEditor = vxTagLeafEditor<vxFFNTagFilter>;
