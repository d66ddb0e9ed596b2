#pragma once
// Everything one run of a search found: one item collection per result
// source, each guarded by its own mutex, and the run's duplicate-id store.
// Each site derives its own result collection; the output pass that writes
// one HTML file per result category lives here.
#include <wx/string.h>
#include <wx/thread.h>

#include <memory>
#include <vector>

#include "core/baseobj.h"
#include "core/ficextract.h"
#include "search/leftout.h"

class vxSearchCore;
class vxUrlItemCollection;
class vxIDStore;
class vxHtmlParams;

class vxResultCollection : public vxBaseObj {
 public:
  vxResultCollection(vxSearchCore* search, bool duplicateFiltering);
  ~vxResultCollection() override;
  vxResultCollection(const vxResultCollection&) = delete;
  vxResultCollection& operator=(const vxResultCollection&) = delete;

  bool AddMiddleToFile(wxTextFile* file) const override;
  bool ReadMiddleFromFile(vxFileReader* reader) override;

  virtual bool AddPage(const wxString& page, wxString& error) = 0;
  // Writes the HTML file of result category k; false with GetOutputError()
  // saying why when the file could not be written completely.
  virtual bool WriteToHTML(unsigned k) = 0;
  virtual bool WriteHtmlHeader(vxHtmlParams* params) = 0;
  virtual vxUrlItemCollection* MakeEmptyCollection() = 0;
  // A new fic record of item i of collection n for the download dialog;
  // null for results that are no fics or a row without an item.
  virtual std::unique_ptr<vxFicExtract> MakeFicExtract(unsigned /*n*/, unsigned /*i*/) { return nullptr; }

  bool AddItem(vxUrlItemCollection* collection);
  bool InsertItem(vxUrlItemCollection* collection);
  bool DeleteAtIndex(unsigned n);
  bool DestroyAll();
  vxSearchCore* GetSearch() const { return search; }
  vxUrlItemCollection* GetCurrPointer() const;
  // Adds the rows the current list's last page left out to the run's
  // tally, once per page; false when that page left none out.
  bool TakeLeftOut();
  // What the run has left out so far (the worker's alone).
  const vxRunLeftOut& LeftOut() const { return leftout_; }
  unsigned long PageTotal() const;
  bool CheckIndex(unsigned n) const;
  unsigned GetCount() const { return count; }
  unsigned GetCurrentIndex() const { return currindex; }
  vxUrlItemCollection* CollectionAt(unsigned n) const;
  vxIDStore* GetIDStore() const { return idstore.get(); }
  unsigned long GetItemID(unsigned n, unsigned i);
  wxString GetItemUrl(unsigned n, unsigned i);
  wxString GetItemDescription(unsigned n, unsigned i);
  bool SetDiscardValue(unsigned n, unsigned i, bool flag);

  // The output pass. OpenHTMLOutfile always hands out a pass object (free
  // it with CloseHTMLOutfile); when the file cannot be made its CheckOk
  // fails and nothing is written.
  vxHtmlParams* OpenHTMLOutfile(unsigned k, unsigned skeletonSlot);
  bool WriteFooterClose(vxHtmlParams* params);
  void CloseHTMLOutfile(vxHtmlParams* params);
  const wxString& GetOutputError() const { return outerror; }

 protected:
  // The whole pass for one result category, through the search's own
  // skeleton or the global store's slot: single-list sites write their
  // first source always, multi-category sites every source with an item
  // in k.
  bool OutputPass(unsigned k, unsigned skeletonSlot, bool single);
  bool OutputFailed(const wxString& error);
  // The header of a multi-category file: the main header, a link to every
  // source with items in the file's category (the separator and one space
  // before each but the first), then the header below the links.
  bool WriteLinkedHeader(vxHtmlParams* params) const;
  // Runs `read` on list n while holding the list lock and n's own mutex,
  // so a main-thread read never races a worker appending a list or a page.
  // A list that does not exist (a run whose first page never parsed) has
  // nothing to read: the result is then the type's empty value.
  template <typename Read>
  auto ReadLocked(unsigned n, Read read) -> decltype(read(static_cast<vxUrlItemCollection*>(nullptr))) {
    wxMutexLocker list(listmutex);
    if (!CheckIndex(n)) return {};
    wxMutexLocker lock(*mutexes[n]);
    return read(collections[n].get());
  }

  // Item n is guarded by mutex n.
  std::vector<std::unique_ptr<vxUrlItemCollection>> collections;
  std::vector<std::unique_ptr<wxMutex>> mutexes;
  unsigned count = 0;
  vxSearchCore* search;
  unsigned currindex = 0;
  std::unique_ptr<vxIDStore> idstore;
  wxString outerror;

 private:
  void Append(vxUrlItemCollection* collection, size_t at);
  // Held while the vectors change or a main-thread read walks them.
  mutable wxMutex listmutex;
  vxRunLeftOut leftout_;
};
