#pragma once
// The item-holding layer of the item collections, one instance per item
// type: cursor, lookup, counts, HTML list, persistence and the end of the
// per-page pipeline.
#include <wx/thread.h>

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

  bool NextIndex() override {
    if (cursor == -2) return false;
    if (cursor + 1 == static_cast<int>(itemcount)) {
      SetCursor(-2);
      return false;
    }
    SetCursor(cursor + 1);
    return true;
  }
  bool BackIndex() override {
    if (cursor == -1) return false;
    if (cursor == 0) {
      SetCursor(-1);
      return false;
    }
    if (cursor == -2) {
      SetCursor(static_cast<int>(itemcount) - 1);
      return cursor >= 0;
    }
    SetCursor(cursor - 1);
    return true;
  }
  void ResetIndex() override { SetCursor(-1); }
  bool ToIndex(int n) override {
    if (n < 0 || n >= static_cast<int>(itemcount)) return false;
    SetCursor(n);
    return true;
  }
  wxArrayString* GetNameList() const override {
    return ListOf([](const T& item) { return item.GetName(); });
  }
  wxArrayString* GetDescriptionList() const override {
    return ListOf([](const T& item) { return item.GetDescription(); });
  }
  wxArrayString* GetTypeList() const override {
    return ListOf([](const T& item) { return item.GetTypeID(); });
  }
  bool DeleteAtIndex(unsigned n) override {
    if (n >= itemcount) return false;
    items.erase(items.begin() + n);
    if (itemcount == 1) {
      itemcount = 0;
      cursor = savedcursor = -1;
      current = savedentry = nullptr;
      return true;
    }
    const int last = static_cast<int>(itemcount) - 1;
    if (cursor == last) cursor = last - 1;
    if (savedcursor == last) savedcursor = last - 1;
    --itemcount;
    if (cursor >= 0) current = items[cursor].get();
    if (savedcursor >= 0) savedentry = items[savedcursor].get();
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
    return i < itemcount ? items[i]->GetName() : wxString();
  }
  wxString DescriptionAtIndex(unsigned i) const override {
    return i < itemcount ? items[i]->GetDescription() : wxString();
  }
  wxString UrlAtIndex(unsigned i) const override {
    return i < itemcount ? items[i]->GetUrl() : wxString();
  }
  unsigned long IdAtIndex(unsigned i) const override { return i < itemcount ? items[i]->GetID() : 0; }
  bool SetDiscardAtIndex(unsigned i, bool flag) override {
    wxASSERT(i < itemcount);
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
    if (!AddDelta(file)) return false;
    for (const auto& item : items)
      if (!item->AddToFile(file)) return false;
    return true;
  }
  bool ReadRestFromFile(vxFileReader* reader) override {
    if (!ReadDelta(reader)) return false;
    const unsigned long expected = filecount;
    ClearItems();
    for (unsigned long i = 0; i < expected; ++i) {
      auto item = std::make_unique<T>();
      if (!item->GetFromFile(reader)) return false;
      items.push_back(std::move(item));
      itemcount = static_cast<unsigned>(items.size());
    }
    return true;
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
      itemcount = static_cast<unsigned>(items.size());
    }
    page_results.reset();
    pageresultcount = 0;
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
    ClearItems();
    pageindex = pageitemcount = pageresultcount = 0;
    pagecount = prevpagecount = olderpagecount = 0;
    grandtotal = prevgrandtotal = oldergrandtotal = 0;
    DropPage();
  }

  T* ItemAt(unsigned i) const { return i < itemcount ? items[i].get() : nullptr; }

 protected:
  // Site parsers append each valid item of the current page here.
  void AppendToPage(std::unique_ptr<T> item) {
    page_results->push_back(std::move(item));
    pageresultcount = page_results->size();
  }

 private:
  static bool InCategory(const T& item, unsigned k) {
    return k == vxCategories::DEFCAT ? !item.marks.HasMark() : item.marks.IsMarked(k);
  }
  void SetCursor(int n) {
    cursor = n;
    current = n >= 0 ? items[n].get() : nullptr;
  }
  void ClearItems() {
    items.clear();
    itemcount = 0;
    cursor = savedcursor = -1;
    current = savedentry = nullptr;
  }
  template <class Get>
  wxArrayString* ListOf(Get get) const {
    if (items.empty()) return nullptr;
    auto* list = new wxArrayString();
    for (const auto& item : items) list->Add(get(*item));
    return list;
  }

  std::vector<std::unique_ptr<T>> items;
  wxMutex localguard;
};
