/*
 * Implements the search base: it creates and checks the filter maps and result categories, fills a
 * skeleton parser with the search's and a category's names, queues page events on the result
 * display, and saves and reads the tail of the search record. Check compares the categories
 * against the shape recorded by SetResultHandler, so that call must come before any
 * DispatchResults. Saved searches go through a map from type id to maker, guarded by one mutex.
 * MakeSearchFromFile reads a file's type id, looks up its maker and lets the new search read the
 * rest of the file, freeing the search when that read fails.
 */
#include "search/searchcore.h"

#include <map>
#include <memory>
#include <mutex>

#include "core/recordio.h"
#include "core/resultunit.h"
#include "core/skeleton.h"
#include "core/skelparser.h"
#include "core/tracelog.h"
#include "core/urlbase.h"
#include "filters/categories.h"
#include "filters/exprfilter.h"
#include "filters/filtermap.h"
#include "net/threadevent.h"
#include "search/resultevents.h"

namespace {
// The one id given to every event this file queues, page results and item counts alike.
constexpr int result_event_id = 6029;
}

vxSearchCore::vxSearchCore(unsigned long limitCeiling) : limitceiling(limitCeiling) {}

vxSearchCore::~vxSearchCore() = default;

void vxSearchCore::SetResultHandler(wxEvtHandler* handler, bool useDefault,
                                    unsigned long rcatCount) {
  cat_results = handler;
  rc_usedefault = useDefault;
  rc_count = rcatCount;
}

// False until all four parts exist. Then true only while the categories keep the default use and
// count the display recorded, so a display built for 3 categories fails Check once a fourth is
// added.
bool vxSearchCore::Check() const {
  if (!categories || !def_filtermap || !cat_results || !local_map) return false;
  return categories->UsesDefault() == rc_usedefault && categories->GetCount() == rc_count;
}

// Creates only the parts that are missing and keeps the existing ones, then ties the categories to
// the local map; the result is the result of that tie.
bool vxSearchCore::MakeEmpty() {
  if (!def_filtermap) def_filtermap = std::make_unique<vxFilterMap>();
  if (!local_map) local_map = std::make_unique<vxFilterMap>();
  if (!categories) categories = std::make_unique<vxCategories>();
  return categories->SetLocalMapPtr(local_map.get());
}

// Needs MakeEmpty or ReadRestFromFile to have run first. CopyLoad goes to the default map and the
// categories only, not to the local map.
void vxSearchCore::CopyLoad() {
  wxASSERT(def_filtermap && local_map && categories);
  def_filtermap->CopyLoad();
  categories->CopyLoad();
}

bool vxSearchCore::VerifyNames(wxString& error) {
  wxASSERT(def_filtermap && local_map && categories);
  // The filters are checked first and a failure stops there, so a name fault in the categories is
  // only reported once the filters pass; the suffix tells the user where the fault is.
  if (!def_filtermap->VerifyNames(error, true)) {
    error += " in included filters.";
    return false;
  }
  if (!categories->VerifyNames(error)) {
    error += " in result categories.";
    return false;
  }
  return true;
}

bool vxSearchCore::NoCatTest(const vxBasePD* item) const {
  wxASSERT(item && categories);
  // True only when the categories use no default and the item carries no mark.
  return !categories->UsesDefault() && !item->marks.HasMark();
}

void vxSearchCore::ClearLocalSkeleton() {
  // Does nothing when there is no own skeleton; otherwise it frees it and clears the flag, so
  // GetLocalSkeleton returns null afterwards.
  if (!hasownskel) return;
  ownskel.reset();
  hasownskel = false;
}

void vxSearchCore::SetOwnSkeleton(std::unique_ptr<vxSkeletonBase> skeleton) {
  ownskel = std::move(skeleton);
  // A null skeleton clears the flag, so the flag matches whether ownskel is set.
  hasownskel = (ownskel != nullptr);
}

void vxSearchCore::LoadCoreValues(vxSkeletonParser* parser, unsigned k) const {
  wxASSERT(parser && categories && categories->ChIndex(k));
  parser->AddText("SEARCH_NAME", name);
  parser->AddText("SEARCH_DESCRIPTION", description);
  parser->AddUInt("SEARCH_ID", id);
  // DEFCAT takes the category set's own name and description; every other index takes the name and
  // description of that category.
  if (k == vxCategories::DEFCAT) {
    parser->AddText("RCATEG_NAME", categories->GetName());
    parser->AddText("RCATEG_DESCRIPTION", categories->GetDescription());
  } else {
    parser->AddText("RCATEG_NAME", categories->NameAtIndex(k));
    parser->AddText("RCATEG_DESCRIPTION", categories->DescAtIndex(k));
  }
}

void vxSearchCore::DispatchResults(unsigned long pageItemCount, vxResultUnitVector* units) const {
  wxASSERT(Check() && units && !units->empty() && pageItemCount >= units->size());
  // The vector is wrapped in its owning pointer at once, so the event frees it together with its
  // units. The int carries the page's full item count, which can be larger than the number of
  // surviving units.
  vxPageResultsEvent event(vx_RESORG_PAGEDONE_EVENT, result_event_id, vxResultUnitVectorPtr(units));
  event.SetInt(static_cast<int>(pageItemCount));
  wxQueueEvent(cat_results, event.Clone());
}

void vxSearchCore::DispatchCount(unsigned long count) const {
  // Posted for empty pages too: the display learns from it that this
  // category has a result list, which keeps its blocks matched to lists.
  if (!cat_results) return;
  // Needs only a handler, not a passing Check, unlike DispatchResults.
  wxCommandEvent event(vx_PARSER_ITEMSDONE_EVENT, result_event_id);
  event.SetInt(static_cast<int>(count));
  wxQueueEvent(cat_results, event.Clone());
}

bool vxSearchCore::AddRestToFile(wxTextFile* file) const {
  if (!file || !file->IsOpened()) return false;
  // Record order: one line with two flags (an own skeleton is present, and it is a multiple
  // skeleton), then the skeleton if there is one, the local map, the default map and the
  // categories. ReadRestFromFile reads them back in this order, and a missing map or missing
  // categories fails the write.
  vxOutString line;
  line << hasownskel << (hasownskel && ownskel->GetSkelType() == vxs_MULTIPLE);
  file->AddLine(line, wxTextFileType_Unix);
  if (hasownskel && !ownskel->AddToFile(file)) return false;
  if (!local_map || !local_map->AddToFile(file)) return false;
  if (!def_filtermap || !def_filtermap->AddToFile(file)) return false;
  return categories && categories->AddToFile(file);
}

bool vxSearchCore::ReadRestFromFile(vxFileReader* reader) {
  const wxString context = "vxSearchCore::ReadRestFromFile";
  // Reads the two-flag line that AddRestToFile writes.
  if (!reader->ReadParseLine(2, context)) return false;
  bool hasskel = false;
  bool multiple = false;
  if (!reader->lineparse.BoolVal(0, hasskel) || !reader->lineparse.BoolVal(1, multiple))
    return reader->BuildError("Not a Boolean value!");
  // The old own skeleton is dropped before reading, so a file without one leaves the search with
  // none.
  ClearLocalSkeleton();
  if (hasskel) {
    // The output pass writes through the site's kind of skeleton only.
    if ((multiple ? vxs_MULTIPLE : vxs_SINGLE) != SkeletonKind())
      return reader->BuildError("The search's own skeleton is of the wrong kind for this site!");
    std::unique_ptr<vxSkeletonBase> skeleton;
    if (multiple)
      skeleton = std::make_unique<vxSkeletonMultiple>();
    else
      skeleton = std::make_unique<vxSkeletonSingle>();
    if (!skeleton->GetFromFile(reader)) return false;
    SetOwnSkeleton(std::move(skeleton));
  }
  // Fresh parts replace the old ones before reading. Both maps point to the new local map and the
  // categories are tied to it, so whatever is read later resolves against that map.
  local_map = std::make_unique<vxFilterMap>();
  local_map->SetMapPtr(local_map.get());
  def_filtermap = std::make_unique<vxFilterMap>();
  def_filtermap->SetMapPtr(local_map.get());
  categories = std::make_unique<vxCategories>();
  categories->SetLocalMapPtr(local_map.get());
  if (!local_map->GetFromFile(reader)) return false;
  if (!def_filtermap->GetFromFile(reader)) return false;
  if (!categories->GetFromFile(reader)) return false;
  // The tie is made again once the categories are read, and its result decides the result of the
  // read.
  return categories->SetLocalMapPtr(local_map.get());
}

// ---- saved-search files ----

namespace {
// Function-local statics, so the mutex and the map exist at the first registration even when it
// runs during another file's static initialisation.
std::mutex& KindsMutex() {
  static std::mutex m;
  return m;
}
std::map<wxString, vxSearchMaker>& Kinds() {
  static std::map<wxString, vxSearchMaker> kinds;
  return kinds;
}
}  // namespace

void RegisterSearchKind(const wxString& typeId, vxSearchMaker maker) {
  std::lock_guard<std::mutex> lock(KindsMutex());
  // operator[] replaces any maker already registered for this type id.
  Kinds()[typeId] = std::move(maker);
}

void UnregisterSearchKind(const wxString& typeId) {
  std::lock_guard<std::mutex> lock(KindsMutex());
  // Erasing a type id that is not registered does nothing.
  Kinds().erase(typeId);
}

vxSearchCore* MakeSearchFromFile(const wxString& path, wxString& error, wxString* typeId) {
  const wxString fname = "MakeSearchFromFile";
  vxFileReader reader(path);
  if (!reader.OpenFile()) {
    error = reader.errortext;
    vxXLogMessage(fname, 1, error);
    return nullptr;
  }
  wxString type;
  // A type that cannot be read fails without a log entry, unlike the other failures.
  if (!reader.GetType(type, fname)) {
    error = reader.errortext;
    return nullptr;
  }
  // Set before the lookup, so the caller gets the type even when no maker knows it.
  if (typeId) *typeId = type;
  vxSearchMaker maker;
  {
    // The maker is copied out under the lock and called after it is released, so a maker never
    // runs while the registry is locked.
    std::lock_guard<std::mutex> lock(KindsMutex());
    auto it = Kinds().find(type);
    if (it != Kinds().end()) maker = it->second;
  }
  if (!maker) {
    error = "The specified file has an unrecognized type! :" + type + " FILE: " + path;
    vxXLogMessage(fname, 2, error);
    return nullptr;
  }
  // The unique_ptr frees the search when its read fails; on success ownership passes to the
  // caller.
  std::unique_ptr<vxSearchCore> search(maker());
  if (!search->GetFromFile(&reader)) {
    error = reader.errortext;
    vxXLogMessage(fname, 3, error);
    return nullptr;
  }
  reader.CloseFile();
  return search.release();
}
