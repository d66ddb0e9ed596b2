#pragma once
// Value panels and editors of the FIM story filters: net thumbs, rating,
// thumbs-up share, the two description expressions and the genre and
// character tags.
#include <wx/panel.h>

#include <memory>

#include "editors/ui/basefiltereditor.h"
#include "editors/ui/exprfiltereditors.h"
#include "editors/ui/rangetageditors.h"
#include "editors/ui/ratingboxes.h"
#include "sites/fim/fimfilters.h"

class vxLabeledUIntEdit;

// Net thumbs between a signed minimum and maximum.
class vxFIMThumbsPanel : public vxMinMaxSpins {
 public:
  // The bounds shown when there is no filter to show.
  enum { vxTHUMBS_DEFMIN = -99999, vxTHUMBS_DEFMAX = 99999 };

  vxFIMThumbsPanel(wxWindow* parent, wxWindowID id, const vxFimThumbsFilter* filter,
                   const wxString& name);

  // False (controls unchanged) for null or a filter that is not valid.
  bool SetFromObj(const vxFimThumbsFilter* filter);
  // Back to -99999 and 99999.
  void Reset();
  // Null, after a message, when the maximum is below the minimum.
  std::unique_ptr<vxFimThumbsFilter> GetNewFilter() const;
};

// One box per letter of "ETM".
class vxFIM_RatingEditPanel : public vxRatingBoxes<vxFimRatingFilter> {
 public:
  vxFIM_RatingEditPanel(wxWindow* parent, wxWindowID id, bool oneRow,
                        const vxFimRatingFilter* filter);

 private:
  bool onerow;
};

class vxFimThumbsFilterEditor : public vxBaseFilterEditor {
 public:
  vxFimThumbsFilterEditor(wxWindow* parent, const vxFilterMap* map, const vxFimThumbsFilter* filter,
                          wxWindowID id, const wxString& name);

  void LoadFilter(const vxBaseFilter* filter) override;
  vxBaseFilter* GetFilter() override;
  bool GeneralCheck() const override;
  vxFIMThumbsPanel* GetPanel() const { return panel; }

 private:
  vxFIMThumbsPanel* panel;
};

using vxFIM_RatingFilterEditor = vxRatingFilterEditor<vxFIM_RatingEditPanel>;

class vxFimThumbPercentFilterEditor : public vxBaseFilterEditor {
 public:
  vxFimThumbPercentFilterEditor(wxWindow* parent, const vxFimThumbPercentFilter* filter,
                                const vxFilterMap* map, wxWindowID id, const wxString& name);

  void LoadFilter(const vxBaseFilter* filter) override;
  vxBaseFilter* GetFilter() override;
  bool GeneralCheck() const override;
  vxLabeledUIntEdit* GetPercentEdit() const { return percent; }

 private:
  vxLabeledUIntEdit* percent;
};

using vxFIMShortDesc_FilterEditor = vxSimpleSLeafEditor<vxFIM_ShortDesc_ExprFilter>;
using vxFIMDualDesc_FilterEditor = vxSimpleSLeafEditor<vxFIM_DualDesc_ExprFilter>;
using vxFimGenreFilterEditor = vxTagLeafEditor<vxFIMGenreFilter>;
using vxFimCharacterFilterEditor = vxTagLeafEditor<vxFIMCharacterFilter>;
