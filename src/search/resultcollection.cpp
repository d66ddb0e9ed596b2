/*
 * Holds the run's source collections, each paired by index with its own mutex, and writes them
 * into result files. listmutex guards changes to the two parallel vectors. Each source's mutex is
 * lent to its collection so that a page append and the item reads can exclude each other.
 * currindex marks the source the worker is on: InsertItem places new sources there, and
 * DeleteAtIndex keeps it on the same source. An output pass fills a buffered file with header,
 * sources and footer, and always frees its parameters.
 */
#include "search/resultcollection.h"

#include <wx/filename.h>

#include <memory>

#include "core/recordio.h"
#include "core/skeleton.h"
#include "core/skelparser.h"
#include "core/tracelog.h"
#include "core/utils.h"
#include "filters/categories.h"
#include "search/itemcollection.h"
#include "search/searchcore.h"

vxResultCollection::vxResultCollection(vxSearchCore* searchIn, bool duplicateFiltering)
    : search(searchIn) {
  wxASSERT(searchIn);
  if (duplicateFiltering) idstore = std::make_unique<vxIDStore>();
}

vxResultCollection::~vxResultCollection() { DestroyAll(); }

// The collection and its new mutex go in at the same index, so index n in both vectors always
// means one source. The guard is lent before the collection enters the list.
void vxResultCollection::Append(vxUrlItemCollection* collection, size_t at) {
  wxMutexLocker lock(listmutex);
  auto mutex = std::make_unique<wxMutex>();
  collection->SetGuard(mutex.get());
  collections.emplace(collections.begin() + at, collection);
  mutexes.insert(mutexes.begin() + at, std::move(mutex));
  ++count;
}

bool vxResultCollection::AddItem(vxUrlItemCollection* collection) {
  wxASSERT(collection);
  Append(collection, count);
  return true;
}

bool vxResultCollection::InsertItem(vxUrlItemCollection* collection) {
  if (!collection) return false;
  // With currindex 2 of 5, the new source goes in at 2 and currindex moves to 3, so it still
  // points at the same source; past the end, the new source is appended.
  Append(collection, (count > 0 && currindex < count) ? currindex : count);
  ++currindex;
  return true;
}

bool vxResultCollection::DeleteAtIndex(unsigned n) {
  if (n >= count) return false;
  {
    wxMutexLocker lock(listmutex);
    collections.erase(collections.begin() + n);
    mutexes.erase(mutexes.begin() + n);
    --count;
  }
  // Deleting a source before the current one shifts currindex down by one. Deleting the current
  // source when it was the last moves currindex onto the new last one.
  if (currindex > 0 && (n < currindex || (n == currindex && n == count))) --currindex;
  return true;
}

bool vxResultCollection::DestroyAll() {
  wxMutexLocker lock(listmutex);
  // Each collection goes before the mutex that guards it.
  collections.clear();
  mutexes.clear();
  // The id store goes too, including in the reload done by ReadMiddleFromFile.
  idstore.reset();
  count = 0;
  currindex = 0;
  return true;
}

vxUrlItemCollection* vxResultCollection::GetCurrPointer() const {
  return currindex < count ? collections[currindex].get() : nullptr;
}

bool vxResultCollection::TakeLeftOut() {
  vxUrlItemCollection* current = GetCurrPointer();
  if (!current) return false;
  vxPageLeftOut page = current->TakeLeftOut();
  // A page with no rows left out adds nothing, though the call above has still cleared its tally.
  if (page.rows == 0) return false;
  // A run over several sources (multi-category results) names the page's.
  if (search && search->SkeletonKind() == vxs_MULTIPLE) page.source = current->GetName();
  // The words are set from the reporting source each time, so the run's line uses those of the
  // latest one.
  leftout_.SetRowWords(current->RowWord(), current->RowsWord());
  leftout_.Add(page);
  return true;
}

vxUrlItemCollection* vxResultCollection::CollectionAt(unsigned n) const {
  return CheckIndex(n) ? collections[n].get() : nullptr;
}

unsigned long vxResultCollection::PageTotal() const {
  const vxUrlItemCollection* current = GetCurrPointer();
  return current ? current->PageTotal() : 0;
}

bool vxResultCollection::CheckIndex(unsigned n) const {
  // An index is accepted only while count and both vectors cover it and the slot holds a
  // collection.
  return n < count && n < collections.size() && n < mutexes.size() && collections[n] != nullptr;
}

unsigned long vxResultCollection::GetItemID(unsigned n, unsigned i) {
  return ReadLocked(n, [i](vxUrlItemCollection* c) { return c->IdAtIndex(i); });
}

wxString vxResultCollection::GetItemUrl(unsigned n, unsigned i) {
  return ReadLocked(n, [i](vxUrlItemCollection* c) { return c->UrlAtIndex(i); });
}

wxString vxResultCollection::GetItemDescription(unsigned n, unsigned i) {
  return ReadLocked(n, [i](vxUrlItemCollection* c) { return c->DescriptionAtIndex(i); });
}

bool vxResultCollection::SetDiscardValue(unsigned n, unsigned i, bool flag) {
  // listmutex stays held while the source's mutex is taken, so the source cannot be erased between
  // the check and the write.
  wxMutexLocker list(listmutex);
  if (n >= count) return false;
  wxMutexLocker lock(*mutexes[n]);
  return collections[n]->SetDiscardAtIndex(i, flag);
}

bool vxResultCollection::AddMiddleToFile(wxTextFile* file) const {
  if (!file || !file->IsOpened()) return false;
  vxOutString line;
  line << static_cast<unsigned long>(count);
  file->AddLine(line, wxTextFileType_Unix);
  // The count line comes first so ReadMiddleFromFile knows how many collections to read back.
  for (unsigned i = 0; i < count; ++i) collections[i]->AddToFile(file);
  return true;
}

bool vxResultCollection::ReadMiddleFromFile(vxFileReader* reader) {
  unsigned long filecount = 0;
  if (!reader->ReadULong(filecount, "vxResultCollection::ReadMiddleFromFile")) return false;
  // Existing sources are dropped only once the count has been read. A failure partway leaves the
  // sources read so far in place.
  DestroyAll();
  for (unsigned long i = 0; i < filecount; ++i) {
    // MakeEmptyCollection supplies the concrete collection type, and the unique_ptr frees it if
    // the read fails.
    std::unique_ptr<vxUrlItemCollection> collection(MakeEmptyCollection());
    collection->SetSearch(search);
    if (!collection->GetFromFile(reader)) {
      vxXLogMessage("vxResultCollection::ReadMiddleFromFile", 1, reader->errortext);
      return false;
    }
    AddItem(collection.release());
  }
  return true;
}

// ---- the output pass ----

bool vxResultCollection::OutputFailed(const wxString& error) {
  outerror = error;
  vxXLogMessage("vxResultCollection::OutputPass", 1, error);
  return false;
}

vxHtmlParams* vxResultCollection::OpenHTMLOutfile(unsigned k, unsigned skeletonSlot) {
  const vxCategories* cats = search->GetCategories();
  wxASSERT(k <= vxCategories::DEFCAT && cats && cats->ChIndex(k));
  auto* params = new vxHtmlParams();
  params->SetResCat(k);
  params->parse = new vxSkeletonParser();
  params->base = search->GetLocalSkeleton();
  // A skeleton local to the search takes precedence. Otherwise the slot in mainskelc is used if it
  // is multiple or single, and base stays null when neither applies, which OutputPass reports.
  if (!params->base && mainskelc && skeletonSlot < mainskelc->GetCount()) {
    if (mainskelc->IsMultiple(skeletonSlot))
      params->base = mainskelc->AtIndexM(skeletonSlot);
    else if (mainskelc->GetSkelType(skeletonSlot) == vxs_SINGLE)
      params->base = mainskelc->AtIndexS(skeletonSlot);
  }
  // An empty buffer bound to the path; the old file is replaced only when
  // the whole pass succeeded.
  params->outfile = GetOpenFile(cats->GetFullPath(k), true);
  // The caller owns the result and must hand it to CloseHTMLOutfile, which frees the file, the
  // parser and the params.
  return params;
}

bool vxResultCollection::WriteFooterClose(vxHtmlParams* params) {
  wxASSERT(params);
  if (!params->CheckOk()) return OutputFailed(params->GetError());
  const wxDateTime now = wxDateTime::Now();
  params->parse->AddText("TIME", now.FormatTime());
  params->parse->AddText("DATE", now.FormatDate());
  if (!vxAddFilledLine(params, params->base->main_footer))
    return OutputFailed(params->GetError());
  // The cast only serves to fetch a detailed write error when the file is of that type.
  auto* safe = dynamic_cast<vxSafeTextFile*>(params->outfile);
  // Only this Write puts the buffered lines on disk, and Close follows only when it succeeds.
  if (!params->outfile->Write(wxTextFileType_Unix, wxConvUTF8))
    return OutputFailed(safe ? safe->WriteError() : wxString("The output file was not written."));
  params->outfile->Close();
  return true;
}

void vxResultCollection::CloseHTMLOutfile(vxHtmlParams* params) {
  if (!params) return;
  delete params->outfile;
  delete params->parse;
  delete params;
}

bool vxResultCollection::WriteLinkedHeader(vxHtmlParams* params) const {
  const vxSkeletonMultiple* skeleton = params->Multiple();
  const unsigned k = static_cast<unsigned>(params->GetResCat());
  if (!vxAddFilledLine(params, skeleton->main_header)) return false;
  bool first = true;
  // Links are listed only for sources with items in category k. The separator goes before every
  // link but the first, so three such sources give "link", "sep link", "sep link".
  for (unsigned n = 0; n < count; ++n) {
    const vxUrlItemCollection* source = collections[n].get();
    if (!source->LoadValues(params->parse, k)) return false;
    if (source->CountRCategory(k) == 0) continue;
    wxString line;
    if (!first) line = params->MakeResult(skeleton->category_link_separator) + " ";
    line += params->MakeResult(skeleton->category_link);
    params->outfile->AddLine(line, wxTextFileType_Unix);
    if (!params->IsComplete()) return false;
    first = false;
  }
  return vxAddFilledLine(params, skeleton->header_below_links);
}

bool vxResultCollection::OutputPass(unsigned k, unsigned skeletonSlot, bool single) {
  outerror.clear();
  vxHtmlParams* params = OpenHTMLOutfile(k, skeletonSlot);
  bool ok = false;
  const wxString path = search->GetCategories()->GetFullPath(k);
  // The checks run in order, and the first failure sets outerror. The params are freed at the end
  // on every path.
  if (!params->base || params->base->GetSkelType() != (single ? vxs_SINGLE : vxs_MULTIPLE)) {
    ok = OutputFailed("No skeleton of the right kind for " + path);
  } else if (!params->outfile) {
    ok = OutputFailed("Output file is not open. (" + path + ")");
  } else if (!params->CheckOk()) {
    ok = OutputFailed(params->GetError());
  } else if (!search->LoadValues(params->parse, k) || !WriteHtmlHeader(params)) {
    ok = OutputFailed(params->GetError().empty() ? "The file header could not be written."
                                                : params->GetError());
  } else {
    ok = true;
    for (unsigned i = 0; ok && i < count; ++i) {
      const vxUrlItemCollection* source = collections[i].get();
      // A single-kind file shows only the first source; a multiple-kind file skips sources with
      // nothing in category k.
      if (single && i > 0) break;
      if (!single && source->CountRCategory(k) == 0) continue;
      if (!source->WriteToHTML(params, single)) ok = OutputFailed(params->GetError());
    }
    // The footer, the file write and the close happen only when every source section was written.
    if (ok) ok = WriteFooterClose(params);
  }
  CloseHTMLOutfile(params);
  return ok;
}
