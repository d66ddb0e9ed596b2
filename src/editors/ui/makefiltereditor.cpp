#include "editors/ui/makefiltereditor.h"

#include "editors/ui/datecompleditors.h"
#include "editors/ui/exprfiltereditors.h"
#include "editors/ui/fimeditors.h"
#include "editors/ui/paireditors.h"
#include "editors/ui/rangetageditors.h"
#include "filters/basefilter.h"
#include "filters/datefilters.h"
#include "filters/exprfilter.h"
#include "filters/filtermap.h"
#include "filters/simplefilters.h"
#include "filters/urlfilter.h"
#include "filters/valuefilters.h"
#include "sites/ffn/ffnfilters.h"
#include "sites/fim/fimfilters.h"
#include "sites/fim/fimgroupfilters.h"

namespace {

using EditorMaker = vxBaseFilterEditor* (*)(wxWindow*, vxFilterMap*, vxBaseFilter*, bool);

// Editors built on (parent, map, filter, id, name).
template <class Editor, class Filter>
vxBaseFilterEditor* MapFirst(wxWindow* parent, vxFilterMap* map, vxBaseFilter* filter, bool) {
  return new Editor(parent, map, static_cast<Filter*>(filter), wxID_ANY, "filtereditor");
}

// Editors built on (parent, filter, map, id, name).
template <class Editor, class Filter>
vxBaseFilterEditor* FilterFirst(wxWindow* parent, vxFilterMap* map, vxBaseFilter* filter, bool) {
  return new Editor(parent, static_cast<Filter*>(filter), map, wxID_ANY, "filtereditor");
}

vxBaseFilterEditor* ExprEditor(wxWindow* parent, vxFilterMap* map, vxBaseFilter* filter,
                               bool global) {
  return new vxExprFilterEditor(parent, map, global, static_cast<vxExpressionFilter*>(filter),
                                wxID_ANY, "filtereditor");
}

struct EditorRow {
  const char* id;
  EditorMaker make;  // null until the editor is built
};

// Every filter type id, in the factory's order.
const EditorRow kEditors[] = {
    {"UrlFilter", &MapFirst<vxUrlFilterEditor, vxUrlFilter>},
    {"ExprFilter", &ExprEditor},
    {"AuthorFilter", &MapFirst<vxAuthorFilterEditor, vxAuthExprFilter>},
    {"CharacterFilter", &MapFirst<vxCharFilterEditor, vxCharExprFilter>},
    {"CategoryFilter", &MapFirst<vxCategoryFilterEditor, vxCategoryExprFilter>},
    {"WordCountFilter", &MapFirst<vxWCFilterEditor, vxWordCountFilter>},
    {"FFNTagFilter", &MapFirst<vxFFNTagFilterEditor, vxFFNTagFilter>},
    {"PairFilterSingle", &MapFirst<vxPairFS_Editor, vxPairFilterSingle>},
    {"PairFilterList", &MapFirst<vxPairFL_Editor, vxPairFilterList>},
    {"PairFilterMultiple", &MapFirst<vxPairFM_Editor, vxPairFilterMultiple>},
    {"CompletedFilter", &FilterFirst<vxCompletedFilterEditor, vxCompletedFilter>},
    {"LanguageFilter", &MapFirst<vxLanguageFilterEditor, vxLanguageExprFilter>},
    {"FFNRatingFilter", &FilterFirst<vxFFN_RatingFilterEditor, vxFFNRatingFilter>},
    {"UpdatedDateFilter", &FilterFirst<vxUpdatedDateFilterEditor, vxUpdatedDateFilter>},
    {"PublishedDateFilter", &FilterFirst<vxPublishedDateFilterEditor, vxPublishedDateFilter>},
    {"FimThumbsFilter", &MapFirst<vxFimThumbsFilterEditor, vxFimThumbsFilter>},
    {"FIMGenreFilter", &MapFirst<vxFimGenreFilterEditor, vxFIMGenreFilter>},
    {"FIMCharacterFilter", &MapFirst<vxFimCharacterFilterEditor, vxFIMCharacterFilter>},
    {"FimRatingFilter", &FilterFirst<vxFIM_RatingFilterEditor, vxFimRatingFilter>},
    {"ExtraTagFilter", nullptr},         // vxExtraTagFilterEditor
    {"AO3FandomFilter", nullptr},        // vxAO3FandomFilterEditor
    {"AO3RatingFilter", nullptr},        // vxAO3_RatingFilterEditor
    {"AO3OrientationFilter", nullptr},   // vxAO3_OrientFilterEditor
    {"AO3PairFilter", nullptr},          // vxAO3_PairingFilterEditor
    {"AO3WarnFilter", nullptr},          // vxAO3_WarnFilterEditor
    {"FFNFavsFilter", &MapFirst<vxFFNFavsFilterEditor, vxFFNFavsFilter>},
    {"FIMGroupSCFilter", &MapFirst<vxFIMGroupSCFilterEditor, vxFIMGroupSCFilter>},
    {"FIMGroupMCFilter", &MapFirst<vxFIMGroupMCFilterEditor, vxFIMGroupMCFilter>},
    {"FimThumbPercentFilter", &FilterFirst<vxFimThumbPercentFilterEditor, vxFimThumbPercentFilter>},
    {"AO3KudoCountFilter", nullptr},     // vxAO3KudoFilterEditor
    {"FIMShortDescFilter", &MapFirst<vxFIMShortDesc_FilterEditor, vxFIM_ShortDesc_ExprFilter>},
    {"FIMDualDescFilter", &MapFirst<vxFIMDualDesc_FilterEditor, vxFIM_DualDesc_ExprFilter>},
};

}  // namespace

bool HasFilterEditor(const wxString& typeId) {
  for (const EditorRow& row : kEditors)
    if (typeId == row.id) return row.make != nullptr;
  return false;
}

vxBaseFilterEditor* MakeFilterEditor(const wxString& typeId, wxWindow* parent,
                                     vxFilterMap* containingMap, vxBaseFilter* inputFilter,
                                     bool global) {
  wxASSERT_MSG(parent && containingMap && inputFilter, "editor without parent, map or filter");
  if (!parent || !containingMap || !inputFilter) return nullptr;
  for (const EditorRow& row : kEditors) {
    if (typeId != row.id) continue;
    return row.make ? row.make(parent, containingMap, inputFilter, global) : nullptr;
  }
  wxFAIL_MSG("no editor row for the type id " + typeId);
  return nullptr;
}
