#pragma once
// The results of one FFN search run: one result list per searched category
// whose first page parsed, in the order the categories were reached, and
// the result files with a header that links every category with results.
#include <wx/string.h>

#include <functional>
#include <memory>

#include "search/resultcollection.h"
#include "sites/ffn/ffncatref.h"

class vxFFNItemCollection;
class vxFFNItemCollectionCore;
class vxFFNSCategory;
class vxFFNSearch;
class vxFicExtract;

class vxFFNResColl : public vxResultCollection {
 public:
  explicit vxFFNResColl(vxFFNSearch* search);

  wxString GetTypeID() const override { return "vxFFNResColl"; }
  bool AddRestToFile(wxTextFile* file) const override;
  // Re-links the lists read to the catalogue set with SetCatLinks.
  bool ReadRestFromFile(vxFileReader* reader) override;

  bool AddPage(const wxString& page, wxString& error) override;
  bool WriteToHTML(unsigned k) override;
  bool WriteHtmlHeader(vxHtmlParams* params) override;
  vxUrlItemCollection* MakeEmptyCollection() override;

  // An FFN list needs a category: always false.
  bool CreateItemCollection(const wxString& page, wxString& error);
  bool CreateItemCollection(const wxString& page, vxFFNSCategory* category, wxString& error);

  // A new extract the caller owns, or null when i is out of range.
  vxFicExtract* GetFicExtract(unsigned n, unsigned i);
  std::unique_ptr<vxFicExtract> MakeFicExtract(unsigned n, unsigned i) override;
  unsigned long GetLimit(unsigned n) const;
  vxFFNSCategory* GetCat(unsigned n) const;

  bool GoToFirst();
  // The cursor to list n (past the last list for n >= the count).
  void SetCursor(unsigned n) { currindex = n < count ? n : count; }
  bool NextCategory();
  unsigned NumSCats() const { return count; }
  unsigned SCatIndex() const { return currindex; }
  bool SetCatLinks(vxFFN_CatHolderPtr catalogue);

  // Merging an updater's new stories at the cursor: in front of the saved
  // list there (which must be of the same category; the cursor moves past
  // it), or as a new saved list inserted before the cursor.
  void InsertFromNewCollection(vxFFNItemCollectionCore& newer);
  void InsertNewCollection(vxFFNItemCollectionCore& newer);
  // Runs `change` on list n under its mutex, so the display never reads a
  // saved story while an updater thread changes it.
  void ChangeLocked(unsigned n, const std::function<void(vxFFNItemCollectionCore*)>& change);

 protected:
  // Parses the first page into the new list; on success appends it, named
  // after its category, and moves the cursor to it.
  bool AdoptFirstPage(std::unique_ptr<vxFFNItemCollectionCore> list, const wxString& page, wxString& error);
  vxFFNItemCollectionCore* ListAt(unsigned n) const;

 private:

  vxFFNSearch* ffn_search;                // not owned
  vxFFN_CatHolderPtr cat_links;
};
