/*
 * Holds the result lists of an FFN search run and moves a cursor, currindex, over them. A
 * category's first page creates and appends a list and puts the cursor on it; later pages go to
 * the list under the cursor. An updater's merge either puts new stories in front of the list at
 * the cursor or inserts a new list. Reading saved results needs a catalogue set first with
 * SetCatLinks, because each list is matched to its category by finder key. Story extracts and
 * in-place changes run through ReadLocked.
 */
#include "sites/ffn/ffnrescoll.h"

#include <memory>

#include "core/recordio.h"
#include "core/skeleton.h"
#include "core/skelparser.h"
#include "core/tracelog.h"
#include "filters/categories.h"
#include "sites/ffn/ffncategory.h"
#include "sites/ffn/ffncatholder.h"
#include "sites/ffn/ffnitemcoll.h"
#include "sites/ffn/ffnsearch.h"

namespace {
// The multiple-FFN-results skeleton of the global store.
constexpr unsigned kFFNSkeletonSlot = 1;
}  // namespace

vxFFNResColl::vxFFNResColl(vxFFNSearch* ffnsearch)
    : vxResultCollection(ffnsearch, false), ffn_search(ffnsearch) {}

// The lists this class creates are all vxFFNItemCollection objects, which is what the static_cast
// assumes.
vxFFNItemCollectionCore* vxFFNResColl::ListAt(unsigned n) const {
  return static_cast<vxFFNItemCollectionCore*>(CollectionAt(n));
}

// Nothing is written beyond the lists themselves; each list's delta carries its own category URL
// and finder.
bool vxFFNResColl::AddRestToFile(wxTextFile*) const { return true; }

bool vxFFNResColl::ReadRestFromFile(vxFileReader* reader) {
  // Saved results name their categories by finder key; without a
  // catalogue there is nothing to link them to.
  if (!cat_links || !cat_links->CrossIsComplete())
    return reader->BuildError("No FFN category catalogue is loaded to link the results to!");
  // n advances only past a list that was linked. Deleting a list shifts the next one into slot n,
  // so each list is visited once. Example: finders A, X, B with X unknown leave lists A and B.
  unsigned n = 0;
  while (n < count) {
    vxFFNItemCollectionCore* list = ListAt(n);
    vxFFNSCategory* category = cat_links->FindCatFromFinder(list->GetFinder());
    if (category) {
      list->ReplaceCat(category, cat_links);
      ++n;
    } else {
      vxXLogMessage("vxFFNResColl::ReadRestFromFile", 1, list->GetFinder());
      DeleteAtIndex(n);
    }
  }
  return true;
}

// Used for lists read from a file; they stay unlinked until ReadRestFromFile calls ReplaceCat.
vxUrlItemCollection* vxFFNResColl::MakeEmptyCollection() { return new vxFFNItemCollection(ffn_search); }

bool vxFFNResColl::CreateItemCollection(const wxString&, wxString&) { return false; }

bool vxFFNResColl::CreateItemCollection(const wxString& page, vxFFNSCategory* category, wxString& error) {
  if (!category) return false;
  // The new list is linked to the category when it is built. If the first page fails, the
  // unique_ptr destroys it and nothing is added.
  return AdoptFirstPage(std::make_unique<vxFFNItemCollection>(ffn_search, category), page, error);
}

bool vxFFNResColl::AdoptFirstPage(std::unique_ptr<vxFFNItemCollectionCore> list, const wxString& page,
                                  wxString& error) {
  unsigned long kept = 0;
  if (!list->AddFirstPage(page, kept)) {
    error = list->GetError();
    return false;
  }
  list->SetName(list->GetCatName());
  // After AddItem the count has grown by one, so count - 1 is the new list's index.
  AddItem(list.release());
  currindex = count - 1;
  return true;
}

void vxFFNResColl::InsertFromNewCollection(vxFFNItemCollectionCore& newer) {
  // The cursor must be on a valid saved list; after the merge it moves on to the next one.
  wxASSERT(CheckIndex(currindex));
  ChangeLocked(currindex, [&newer](vxFFNItemCollectionCore* saved) { saved->InsertNewResults(newer); });
  ++currindex;
}

void vxFFNResColl::ChangeLocked(unsigned n, const std::function<void(vxFFNItemCollectionCore*)>& change) {
  // The inner lambda's true is only ReadLocked's return value, which ChangeLocked discards.
  ReadLocked(n, [&change](vxUrlItemCollection* c) {
    change(static_cast<vxFFNItemCollectionCore*>(c));
    return true;
  });
}

void vxFFNResColl::InsertNewCollection(vxFFNItemCollectionCore& newer) {
  // The list built from newer empties newer and is inserted through InsertItem; currindex is not
  // changed here.
  InsertItem(new vxFFNItemCollection(newer));
}

bool vxFFNResColl::AddPage(const wxString& page, wxString& error) {
  wxASSERT_MSG(CheckIndex(currindex), "no current FFN result list");
  unsigned long kept = 0;
  vxFFNItemCollectionCore* list = ListAt(currindex);
  // On failure the list's own error text is copied out; the list's AddPage has already restored
  // its high id.
  if (list->AddPage(page, kept)) return true;
  error = list->GetError();
  return false;
}

vxFicExtract* vxFFNResColl::GetFicExtract(unsigned n, unsigned i) {
  return ReadLocked(n, [i](vxUrlItemCollection* c) {
    return static_cast<vxFFNItemCollectionCore*>(c)->FicExt_AtIndex(i);
  });
}

std::unique_ptr<vxFicExtract> vxFFNResColl::MakeFicExtract(unsigned n, unsigned i) {
  // Only n is checked here. An out-of-range i gives a null extract, which the unique_ptr holds as
  // empty.
  if (!CheckIndex(n)) return nullptr;
  return std::unique_ptr<vxFicExtract>(GetFicExtract(n, i));
}

unsigned long vxFFNResColl::GetLimit(unsigned n) const {
  wxASSERT_MSG(CheckIndex(n), "result list index out of range");
  // The list's high id, which is 0 when no valid story has been read.
  return ListAt(n)->GetHighID();
}

vxFFNSCategory* vxFFNResColl::GetCat(unsigned n) const {
  wxASSERT_MSG(CheckIndex(n), "result list index out of range");
  return ListAt(n)->GetCat();
}

bool vxFFNResColl::GoToFirst() {
  if (count == 0) return false;
  currindex = 0;
  return true;
}

bool vxFFNResColl::NextCategory() {
  // Once past the end the cursor stays there. Example: with a count of 3, a cursor at 2 moves to 3
  // and returns false.
  if (currindex >= count) return false;
  ++currindex;
  return currindex < count;
}

bool vxFFNResColl::SetCatLinks(vxFFN_CatHolderPtr catalogue) {
  if (!catalogue) return false;
  cat_links = std::move(catalogue);
  return true;
}

bool vxFFNResColl::WriteToHTML(unsigned k) {
  wxASSERT_MSG(k <= vxCategories::DEFCAT, "result category out of range");
  return OutputPass(k, kFFNSkeletonSlot, false);
}

bool vxFFNResColl::WriteHtmlHeader(vxHtmlParams* params) {
  // A failed check is logged with the pass's error (or a fixed message when there is no pass),
  // then asserted, before returning false.
  if (!params || !params->CheckOk()) {
    vxXLogString(params ? params->GetError() : wxString("vxFFNResColl::WriteHtmlHeader: no output pass"));
    wxFAIL_MSG("bad output pass for the FFN result file header");
    return false;
  }
  return WriteLinkedHeader(params);
}
