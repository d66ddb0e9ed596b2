#pragma once
// The item-holding layer of the item collections, one instance per item
// type: cursor, lookup, counts, HTML list, persistence and the end of the
// per-page pipeline.
#include <wx/thread.h>

#include <iterator>
#include <memory>
#include <vector>

#include "core/recordio.h"
#include "core/skeleton.h"
#include "core/skelparser.h"
#include "core/urlbase.h"
#include "core/utils.h"
#include "filters/categories.h"
#include "search/itemcollection.h"

template <class T>
class vxTypedCollection : public vxUrlItemCollection {
 public:
  vxTypedCollection() = default;
  ~vxTypedCollection() override { ClearContents(true); }

  bool DeleteAtIndex(unsigned n) override {
    if (n >= items.size()) return false;
    RemoveLikeSelection([this, n] { items.erase(items.begin() + n); });
    if (items.empty()) ResetCursors();
    return true;
  }

  unsigned CountRCategory(unsigned k) const override {
    wxASSERT(k <= vxCategories::DEFCAT);
    unsigned count = 0;
    for (const auto& item : items)
      if (InCategory(*item, k)) ++count;
    return count;
  }
  wxString PercRCategory(unsigned k) const override {
    wxASSERT(k <= vxCategories::DEFCAT);
    return PercentOf(CountRCategory(k), grandtotal);
  }
  wxString NameAtIndex(unsigned i) const override {
    return i < items.size() ? items[i]->GetName() : wxString();
  }
  wxString DescriptionAtIndex(unsigned i) const override {
    return i < items.size() ? items[i]->GetDescription() : wxString();
  }
  wxString UrlAtIndex(unsigned i) const override {
    return i < items.size() ? items[i]->GetUrl() : wxString();
  }
  unsigned long IdAtIndex(unsigned i) const override { return i < items.size() ? items[i]->GetID() : 0; }
  bool SetDiscardAtIndex(unsigned i, bool flag) override {
    wxASSERT(i < items.size());
    items[i]->discard = flag;
    return true;
  }

  bool ToHTMLList(vxHtmlParams* params, bool single) const override {
    wxASSERT(params && params->CheckOk());
    const vxSkeletonBase* skeleton = single ? static_cast<vxSkeletonBase*>(params->Single())
                                            : static_cast<vxSkeletonBase*>(params->Multiple());
    if (!skeleton) return false;
    const unsigned k = params->GetResCat();
    bool first = true;
    for (const auto& item : items) {
      if (!InCategory(*item, k) || item->discard) continue;
      if (!first && !vxAddFilledLine(params, skeleton->item_separator)) return false;
      first = false;
      if (!item->LoadValues(params->parse)) return false;
      if (!vxAddFilledLine(params, skeleton->item)) return false;
    }
    return true;
  }

  bool AddRestToFile(wxTextFile* file) const override {
    if (!file || !file->IsOpened()) return false;
    return AddDelta(file) && vxUrlItemCollection::AddRestToFile(file);
  }
  bool ReadRestFromFile(vxFileReader* reader) override {
    return ReadDelta(reader) && vxUrlItemCollection::ReadRestFromFile(reader);
  }

  // The last steps of the pipeline; returns how many items were appended.
  unsigned AppendPageResults() {
    if (!page_results) return 0;
    const size_t n = page_results->size();
    if (n > 0) {
      wxMutexLocker lock(guard ? *guard : localguard);
      // The site parser made every page item as a T.
      for (std::unique_ptr<vxBasePD>& item : *page_results)
        items.emplace_back(static_cast<T*>(item.release()));
    }
    page_results.reset();
    return static_cast<unsigned>(n);
  }
  unsigned PostPageProcessing() {
    FilterByList();
    CategorySort();
    Condense();
    for (const auto& item : *page_results) item->ProcessDescription();
    DispatchPageResults();
    return AppendPageResults();
  }

  void ClearContents(bool deleteItems) {
    // Someone else owns the items now.
    if (!deleteItems)
      for (std::unique_ptr<T>& item : items) static_cast<void>(item.release());
    ClearEntries();
    pageindex = pageitemcount = 0;
    pagecount = prevpagecount = olderpagecount = 0;
    grandtotal = prevgrandtotal = oldergrandtotal = 0;
    DropPage();
  }

  T* ItemAt(unsigned i) const { return i < items.size() ? items[i].get() : nullptr; }

 protected:
  // Moves every item of `newer` in front of this collection's items.
  void TakeFront(vxTypedCollection& newer) {
    newer.items.insert(newer.items.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    items.swap(newer.items);
    newer.ClearEntries();
  }
  // Site parsers append each valid item of the current page here.
  void AppendToPage(std::unique_ptr<T> item) { page_results->push_back(std::move(item)); }
  // One row of the page, counted, whether it `read` or not: a row that
  // read joins the page; one the item marks as none to show (its discard
  // flag) is only logged; any other is left out with the item's reason.
  bool TakeRow(std::unique_ptr<T> item, bool read, const vxRowSource& where) {
    if (read) {
      item->ClearParse();
      CountKeptRow();
      AppendToPage(std::move(item));
      return true;
    }
    if (item->discard)
      DropRow(item->GetParseError(), where);
    else
      LeaveOut({item->GetPError(), item->GetParseError()}, where);
    return false;
  }

  unsigned EntryCount() const override { return static_cast<unsigned>(items.size()); }
  vxBaseObj* EntryAt(unsigned n) const override { return items[n].get(); }
  void ClearEntries() override {
    items.clear();
    ResetCursors();
  }
  // A new empty item for the record reader.
  virtual std::unique_ptr<T> MakeEntry() const { return std::make_unique<T>(); }
  bool ReadEntry(vxFileReader* reader, unsigned long) override {
    std::unique_ptr<T> item = MakeEntry();
    if (!item->GetFromFile(reader)) return false;
    items.push_back(std::move(item));
    return true;
  }

 private:
  static bool InCategory(const T& item, unsigned k) {
    return k == vxCategories::DEFCAT ? !item.marks.HasMark() : item.marks.IsMarked(k);
  }

  std::vector<std::unique_ptr<T>> items;
  wxMutex localguard;
};
