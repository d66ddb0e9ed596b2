/*
 * Maps each filter type id to a function that builds that filter's editor, and uses one table both
 * to answer whether an editor exists and to build it. The editors' constructors take their
 * arguments in two orders, so two templates adapt both orders to one maker signature and downcast
 * the base filter to the class the row names. Only the expression editor also receives the global
 * flag. Lookup walks the table in order and takes the first row whose id equals the type id.
 */
#include "editors/ui/makefiltereditor.h"

#include "editors/ui/ao3editors.h"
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
#include "sites/ao3/ao3filters.h"
#include "sites/ffn/ffnfilters.h"
#include "sites/fim/fimfilters.h"
#include "sites/fim/fimgroupfilters.h"

namespace {

using EditorMaker = vxBaseFilterEditor* (*)(wxWindow*, vxFilterMap*, vxBaseFilter*, bool);

// Editors built on (parent, map, filter, id, name).
template <class Editor, class Filter>
vxBaseFilterEditor* MapFirst(wxWindow* parent, vxFilterMap* map, vxBaseFilter* filter, bool) {
  // The static_cast trusts the row: the filter passed in must really be of class Filter, which
  // holds when the type id belongs to that filter.
  return new Editor(parent, map, static_cast<Filter*>(filter), wxID_ANY, "filtereditor");
}

// Editors built on (parent, filter, map, id, name).
template <class Editor, class Filter>
vxBaseFilterEditor* FilterFirst(wxWindow* parent, vxFilterMap* map, vxBaseFilter* filter, bool) {
  // Same cast as MapFirst; only the filter and map swap places in the call.
  return new Editor(parent, static_cast<Filter*>(filter), map, wxID_ANY, "filtereditor");
}

vxBaseFilterEditor* ExprEditor(wxWindow* parent, vxFilterMap* map, vxBaseFilter* filter,
                               bool global) {
  // The one maker that uses the global flag, passed before the filter as this constructor takes
  // it.
  return new vxExprFilterEditor(parent, map, global, static_cast<vxExpressionFilter*>(filter),
                                wxID_ANY, "filtereditor");
}

// A type id string and the maker it selects; the string is compared with the type id as a
// wxString.
struct EditorRow {
  const char* id;
  EditorMaker make;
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
    {"ExtraTagFilter", &MapFirst<vxExtraTagFilterEditor, vxExtraTagFilter>},
    {"AO3FandomFilter", &MapFirst<vxAO3FandomFilterEditor, vxAO3FandomFilter>},
    {"AO3RatingFilter", &FilterFirst<vxAO3_RatingFilterEditor, vxAO3RatingFilter>},
    {"AO3OrientationFilter", &FilterFirst<vxAO3_OrientFilterEditor, vxAO3OrientationFilter>},
    {"AO3PairFilter", &FilterFirst<vxAO3_PairingFilterEditor, vxAO3PairFilter>},
    {"AO3WarnFilter", &FilterFirst<vxAO3_WarnFilterEditor, vxAO3WarnFilter>},
    {"FFNFavsFilter", &MapFirst<vxFFNFavsFilterEditor, vxFFNFavsFilter>},
    {"FIMGroupSCFilter", &MapFirst<vxFIMGroupSCFilterEditor, vxFIMGroupSCFilter>},
    {"FIMGroupMCFilter", &MapFirst<vxFIMGroupMCFilterEditor, vxFIMGroupMCFilter>},
    {"FimThumbPercentFilter", &FilterFirst<vxFimThumbPercentFilterEditor, vxFimThumbPercentFilter>},
    {"AO3KudoCountFilter", &MapFirst<vxAO3KudoFilterEditor, vxAO3KudoFilter>},
    {"FIMShortDescFilter", &MapFirst<vxFIMShortDesc_FilterEditor, vxFIM_ShortDesc_ExprFilter>},
    {"FIMDualDescFilter", &MapFirst<vxFIMDualDesc_FilterEditor, vxFIM_DualDesc_ExprFilter>},
};

}  // namespace

// A linear scan of the same table MakeFilterEditor uses, so the two agree on which ids have
// editors.
bool HasFilterEditor(const wxString& typeId) {
  for (const EditorRow& row : kEditors)
    if (typeId == row.id) return true;
  return false;
}

vxBaseFilterEditor* MakeFilterEditor(const wxString& typeId, wxWindow* parent,
                                     vxFilterMap* containingMap, vxBaseFilter* inputFilter,
                                     bool global) {
  wxASSERT_MSG(parent && containingMap && inputFilter, "editor without parent, map or filter");
  // The assert reports the missing argument; this check still returns null when asserts are off.
  if (!parent || !containingMap || !inputFilter) return nullptr;
  for (const EditorRow& row : kEditors) {
    if (typeId != row.id) continue;
    // The first matching row builds the editor; a duplicate id further down would never be
    // reached.
    return row.make(parent, containingMap, inputFilter, global);
  }
  // An id with no row fails the assert and gives null, matching a false from HasFilterEditor.
  wxFAIL_MSG("no editor row for the type id " + typeId);
  return nullptr;
}
