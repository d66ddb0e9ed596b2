#include "filters/makefilter.h"

#include "core/msgbox.h"
#include "core/recordio.h"
#include "core/tracelog.h"
#include "filters/basefilter.h"
#include "filters/datefilters.h"
#include "filters/exprfilter.h"
#include "filters/mapoffiltermaps.h"
#include "filters/simplefilters.h"
#include "filters/tagfilters.h"
#include "filters/urlfilter.h"
#include "filters/valuefilters.h"

namespace {

using MakeFn = vxBaseFilter* (*)();

template <class T>
vxBaseFilter* New() {
  return new T();
}

// Tag filters start as their all-ignore listing.
template <class T>
vxBaseFilter* NewAllIgnore() {
  T* filter = new T();
  filter->SetToEmpty();
  return filter;
}

struct FilterType {
  const char* id;
  MakeFn make;  // null until the class exists
};

// Every filter type id. A filter family lands by including its header above
// and putting New<its class> (NewAllIgnore for tag filters) in its row.
const FilterType kFilterTypes[] = {
    {"UrlFilter", &New<vxUrlFilter>},
    {"ExprFilter", &New<vxExpressionFilter>},
    {"WordCountFilter", &New<vxWordCountFilter>},
    {"FFNTagFilter", &NewAllIgnore<vxFFNTagFilter>},
    {"AuthorFilter", &New<vxAuthExprFilter>},
    {"CharacterFilter", &New<vxCharExprFilter>},
    {"CategoryFilter", &New<vxCategoryExprFilter>},
    {"PairFilterSingle", nullptr},       // vxPairFilterSingle
    {"PairFilterList", nullptr},         // vxPairFilterList
    {"PairFilterMultiple", nullptr},     // vxPairFilterMultiple
    {"CompletedFilter", &New<vxCompletedFilter>},
    {"LanguageFilter", &New<vxLanguageExprFilter>},
    {"FFNRatingFilter", &New<vxFFNRatingFilter>},
    {"UpdatedDateFilter", &New<vxUpdatedDateFilter>},
    {"PublishedDateFilter", &New<vxPublishedDateFilter>},
    {"FimThumbsFilter", nullptr},        // vxFimThumbsFilter
    {"FimThumbPercentFilter", nullptr},  // vxFimThumbPercentFilter
    {"FIMGenreFilter", nullptr},         // vxFIMGenreFilter (NewAllIgnore)
    {"FIMCharacterFilter", nullptr},     // vxFIMCharacterFilter (NewAllIgnore)
    {"FimRatingFilter", nullptr},        // vxFimRatingFilter
    {"ExtraTagFilter", nullptr},         // vxExtraTagFilter
    {"AO3FandomFilter", nullptr},        // vxAO3FandomFilter
    {"AO3RatingFilter", nullptr},        // vxAO3RatingFilter
    {"AO3OrientationFilter", nullptr},   // vxAO3OrientationFilter
    {"AO3PairFilter", nullptr},          // vxAO3PairFilter
    {"AO3WarnFilter", nullptr},          // vxAO3WarnFilter
    {"FFNFavsFilter", &New<vxFFNFavsFilter>},
    {"FIMGroupSCFilter", nullptr},       // vxFIMGroupSCFilter
    {"FIMGroupMCFilter", nullptr},       // vxFIMGroupMCFilter
    {"AO3KudoCountFilter", nullptr},     // vxAO3KudoFilter
    {"FIMShortDescFilter", nullptr},     // vxFIM_ShortDesc_ExprFilter
    {"FIMDualDescFilter", nullptr},      // vxFIM_DualDesc_ExprFilter
};

vxExtraFilterMaker extraMaker = nullptr;

}  // namespace

vxBaseFilter* MakeFilter(const wxString& typeId, const wxString& name) {
  vxXLogMessage(L"MakeFilter", 1, typeId);
  vxBaseFilter* filter = nullptr;
  bool known = false;
  for (const FilterType& type : kFilterTypes) {
    if (typeId == type.id) {
      known = true;
      if (type.make != nullptr) filter = type.make();
      break;
    }
  }
  if (!known && extraMaker != nullptr) filter = extraMaker(typeId);
  if (filter == nullptr) {
    vxXLogMessage(L"MakeFilter", 2);
    return nullptr;
  }
  filter->SetName(name);
  vxXLogMessage(L"MakeFilter", 3, name);
  return filter;
}

vxExtraFilterMaker SetExtraFilterMaker(vxExtraFilterMaker maker) {
  vxExtraFilterMaker previous = extraMaker;
  extraMaker = maker;
  return previous;
}

namespace filterstrd {
const wxString basepd_fc = "ExprFilter";
const wxString google_fc = "ExprFilter,UrlFilter";
const wxString genfic_fc =
    "ExprFilter,AuthorFilter,UpdatedDateFilter,PairFilterSingle,PairFilterList,PairFilterMultiple";
const wxString genfic2_fc = genfic_fc + ",WordCountFilter,CompletedFilter";
const wxString ffnfic_fc = genfic2_fc +
                           ",CharacterFilter,CategoryFilter,FFNTagFilter,LanguageFilter,"
                           "FFNRatingFilter,PublishedDateFilter,FFNFavsFilter";
const wxString newfimfils =
    "FimThumbsFilter,FIMGenreFilter,FIMCharacterFilter,FimRatingFilter,FimThumbPercentFilter,"
    "FIMShortDescFilter,FIMDualDescFilter";
const wxString newao3fils =
    "ExtraTagFilter,AO3FandomFilter,AO3RatingFilter,AO3OrientationFilter,AO3PairFilter,"
    "AO3WarnFilter,AO3KudoCountFilter";
const wxString fimgfils = "FIMGroupSCFilter,FIMGroupMCFilter";
const wxString fimfic_fc = genfic2_fc + "," + newfimfils;
const wxString ao3fic_fc = genfic2_fc + ",CharacterFilter," + newao3fils;
const wxString fimgroup_fc = "ExprFilter," + fimgfils;
const wxString all_filters =
    ffnfic_fc + ",UrlFilter," + fimgfils + "," + newfimfils + "," + newao3fils;
}  // namespace filterstrd

namespace filterglobals {

const wxString fnamex = "gfilt.dat";
vxMapOfFiltermaps* global_filters = nullptr;
wxArrayString* fclist[FCLIST_COUNT] = {};

namespace {
void ReleaseLists() {
  for (wxArrayString*& list : fclist) {
    delete list;
    list = nullptr;
  }
}

void ReleaseGroups() {
  if (global_filters == nullptr) return;
  global_filters->EmptyMaps();
  delete global_filters;
  global_filters = nullptr;
}
}  // namespace

void LoadStrings() {
  ReleaseLists();
  const wxString* sources[FCLIST_COUNT] = {
      &filterstrd::all_filters, &filterstrd::basepd_fc,  &filterstrd::google_fc,
      &filterstrd::genfic_fc,   &filterstrd::genfic2_fc, &filterstrd::ffnfic_fc,
      &filterstrd::fimfic_fc,   &filterstrd::ao3fic_fc,  &filterstrd::fimgroup_fc};
  for (int i = 0; i < FCLIST_COUNT; ++i) fclist[i] = ListToStrArr(*sources[i], ",", true);
  ReleaseGroups();
  global_filters = new vxMapOfFiltermaps();
  global_filters->ReadFromFile(fnamex);
}

void Shutdown() {
  ReleaseLists();
  if (global_filters == nullptr) return;
  if (!global_filters->WriteToFile(fnamex))
    vxmsg::Show("The global filter groups could not be written to " + fnamex + "!", "File Error!");
  ReleaseGroups();
}

}  // namespace filterglobals
