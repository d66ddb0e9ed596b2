/*
 * Creates filters by type id from a fixed table whose rows pair each id with a maker function; a
 * row's maker is null until a class is available. Sites fill null rows through RegisterFilterKind,
 * and an optional extra maker covers ids that are missing from the table. The file also builds the
 * comma lists of type ids for each kind of search, and the filterglobals state. That state is the
 * nine split lists plus the global filter groups, which LoadStrings reads from their file and
 * Shutdown writes back and releases.
 */
#include "filters/makefilter.h"

#include <memory>

#include "core/msgbox.h"
#include "core/recordio.h"
#include "core/tracelog.h"
#include "filters/basefilter.h"
#include "filters/datefilters.h"
#include "filters/exprfilter.h"
#include "filters/mapoffiltermaps.h"
#include "filters/pairfilters.h"
#include "filters/simplefilters.h"
#include "filters/tagfilters.h"
#include "filters/urlfilter.h"
#include "filters/valuefilters.h"

namespace {

struct FilterType {
  const char* id;
  vxFilterMaker make;  // null until the class exists or its site registers it
};

// Every filter type id. A filter family of this layer lands by including its
// header above and putting NewFilterOf<its class> in its row; site filters
// fill their rows through RegisterFilterKind.
FilterType kFilterTypes[] = {
    {"UrlFilter", &NewFilterOf<vxUrlFilter>},
    {"ExprFilter", &NewFilterOf<vxExpressionFilter>},
    {"WordCountFilter", &NewFilterOf<vxWordCountFilter>},
    {"FFNTagFilter", nullptr},  // vxFFNTagFilter (FFN)
    {"AuthorFilter", &NewFilterOf<vxAuthExprFilter>},
    {"CharacterFilter", nullptr},  // vxCharExprFilter (FFN)
    {"CategoryFilter", nullptr},  // vxCategoryExprFilter (FFN)
    {"PairFilterSingle", &NewFilterOf<vxPairFilterSingle>},
    {"PairFilterList", &NewFilterOf<vxPairFilterList>},
    {"PairFilterMultiple", &NewFilterOf<vxPairFilterMultiple>},
    {"CompletedFilter", &NewFilterOf<vxCompletedFilter>},
    {"LanguageFilter", nullptr},  // vxLanguageExprFilter (FFN)
    {"FFNRatingFilter", nullptr},  // vxFFNRatingFilter (FFN)
    {"UpdatedDateFilter", &NewFilterOf<vxUpdatedDateFilter>},
    {"PublishedDateFilter", nullptr},  // vxPublishedDateFilter (FFN)
    {"FimThumbsFilter", nullptr},        // vxFimThumbsFilter
    {"FimThumbPercentFilter", nullptr},  // vxFimThumbPercentFilter
    {"FIMGenreFilter", nullptr},         // vxFIMGenreFilter (all-ignore)
    {"FIMCharacterFilter", nullptr},     // vxFIMCharacterFilter (all-ignore)
    {"FimRatingFilter", nullptr},        // vxFimRatingFilter
    {"ExtraTagFilter", nullptr},         // vxExtraTagFilter
    {"AO3FandomFilter", nullptr},        // vxAO3FandomFilter
    {"AO3RatingFilter", nullptr},        // vxAO3RatingFilter
    {"AO3OrientationFilter", nullptr},   // vxAO3OrientationFilter
    {"AO3PairFilter", nullptr},          // vxAO3PairFilter
    {"AO3WarnFilter", nullptr},          // vxAO3WarnFilter
    {"FFNFavsFilter", nullptr},  // vxFFNFavsFilter (FFN)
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
  // The scan compares ids exactly, and the first row with the id decides.
  for (const FilterType& type : kFilterTypes) {
    if (typeId == type.id) {
      known = true;
      if (type.make != nullptr) filter = type.make();
      break;
    }
  }
  // An id that is in the table but whose row has no maker yields null. The extra maker is asked
  // only about ids the table lacks.
  if (!known && extraMaker != nullptr) filter = extraMaker(typeId);
  if (filter == nullptr) {
    vxXLogMessage(L"MakeFilter", 2);
    return nullptr;
  }
  // Every filter made is named here, so a caller gets either a named filter or null.
  filter->SetName(name);
  vxXLogMessage(L"MakeFilter", 3, name);
  return filter;
}

bool RegisterFilterKind(const wxString& typeId, vxFilterMaker maker) {
  for (FilterType& type : kFilterTypes) {
    if (typeId == type.id) {
      // Registering the same id again replaces the earlier maker; passing null clears the row
      // again.
      type.make = maker;
      return true;
    }
  }
  return false;
}

vxExtraFilterMaker SetExtraFilterMaker(vxExtraFilterMaker maker) {
  // The previous maker is returned so that a caller can put it back.
  vxExtraFilterMaker previous = extraMaker;
  extraMaker = maker;
  return previous;
}

namespace filterstrd {
const wxString basepd_fc = "ExprFilter";
const wxString google_fc = "ExprFilter,UrlFilter";
const wxString genfic_fc =
    "ExprFilter,AuthorFilter,UpdatedDateFilter,PairFilterSingle,PairFilterList,PairFilterMultiple";
// These lists depend on ones defined earlier in this file. Within one translation unit they are
// initialised in order of definition, so each must come after what it uses. For example,
// genfic2_fc is the six genfic_fc ids plus WordCountFilter and CompletedFilter, eight in all.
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
// Counting 15 from ffnfic_fc, 1 for UrlFilter, 2 group ids, 7 FIM ids and 7 AO3 ids gives 32, and
// the list names each of the table's 32 ids once.
const wxString all_filters =
    ffnfic_fc + ",UrlFilter," + fimgfils + "," + newfimfils + "," + newao3fils;
}  // namespace filterstrd

namespace filterglobals {

const wxString fnamex = "gfilt.dat";
std::unique_ptr<vxMapOfFiltermaps> global_filters;
std::unique_ptr<wxArrayString> fclist[FCLIST_COUNT];

namespace {
void ReleaseLists() {
  for (std::unique_ptr<wxArrayString>& list : fclist) list.reset();
}

void ReleaseGroups() {
  if (global_filters == nullptr) return;
  global_filters->EmptyMaps();
  global_filters.reset();
}
}  // namespace

void LoadStrings() {
  ReleaseLists();
  // The order of these rows fixes the fclist index meanings listed in the header.
  const wxString* sources[FCLIST_COUNT] = {
      &filterstrd::all_filters, &filterstrd::basepd_fc,  &filterstrd::google_fc,
      &filterstrd::genfic_fc,   &filterstrd::genfic2_fc, &filterstrd::ffnfic_fc,
      &filterstrd::fimfic_fc,   &filterstrd::ao3fic_fc,  &filterstrd::fimgroup_fc};
  for (int i = 0; i < FCLIST_COUNT; ++i) fclist[i].reset(ListToStrArr(*sources[i], ",", true));
  // Groups already loaded are emptied and dropped, so calling LoadStrings again reloads them from
  // the file. The read's result is ignored: a file that cannot be opened leaves the new set empty.
  ReleaseGroups();
  global_filters = std::make_unique<vxMapOfFiltermaps>();
  global_filters->ReadFromFile(fnamex);
}

void SaveGroups() {
  if (global_filters == nullptr) return;
  if (!global_filters->WriteToFile(fnamex))
    vxmsg::ShowFileError(vxmsg::FileErrorTitle::FileError, "The global filter groups could not be written to " + fnamex + "!");
}

void Shutdown() {
  ReleaseLists();
  if (global_filters == nullptr) return;
  // The groups are written before they are released; the lists are released first since they are
  // never written.
  SaveGroups();
  ReleaseGroups();
}

}  // namespace filterglobals
