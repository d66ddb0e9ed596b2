#pragma once
// The works of one AO3 fandom's listing (header, blurbs, the per-page
// pipeline) and the results of one AO3 run: one works list per fandom, the
// run's duplicate-id store shared by all of them, and the result files
// that link the fandoms with works in a result category.
#include <wx/string.h>

#include <memory>

#include "search/resultcollection.h"
#include "search/typedcollect.h"
#include "sites/ao3/ao3fanfic.h"
#include "sites/catalog/gencatmanager.h"

class vxAO3_Category;
class vxAO3Search;
class vxFicExtract;
class vxStringParser;

// A works listing page cut short: it stops before its closing </html> (in
// its header too), or its list of works never closes. Such a page is asked
// again; the listing reader fails it too. A whole page is never cut,
// whatever its rows and its heading say.
bool AO3ListingCut(const wxString& page);

class vxAO3_FicList : public vxTypedCollection<vxAO3Fanfic> {
 public:
  // The fandom is one of the catalogue the search is bound to; the list and
  // its works keep that catalogue alive.
  vxAO3_FicList(vxAO3Search* search, const vxAO3_Category* fandom);
  // An empty list for reading saved results; its works resolve their
  // fandoms in the catalogue.
  vxAO3_FicList(vxAO3Search* search, vxGen_CatHolderPtr catalogue);

  wxString GetTypeID() const override { return "AO3_Ficlist"; }
  bool AddFirstPage(const wxString& page, unsigned long& count) override;
  bool AddPage(const wxString& page, unsigned long& count) override;
  bool LoadValues(vxSkeletonParser* parser, unsigned k) const override;
  // The fandom URL and the fandom key, one raw line each.
  bool AddDelta(wxTextFile* file) const override;
  bool ReadDelta(vxFileReader* reader) override;

  // The works kept from the page, or -1 with the error text set.
  int ProcessPage(bool first, const wxString& page);

  const vxAO3_Category* GetCat() const { return fandom_; }
  wxString GetCatName() const;
  const wxString& GetFinder() const { return fandom_key_; }
  void ReplaceCat(const vxAO3_Category* fandom);
  // A new extract of work i the caller owns; null out of range.
  vxFicExtract* FicExt_AtIndex(unsigned i) const;

 protected:
  std::unique_ptr<vxAO3Fanfic> MakeEntry() const override;

 private:
  // The blurbs of the works list in [from, to) of the page that `scan`
  // reads (from npos: the page has no list).
  bool FicParsingLoop(const vxStringParser& scan, size_t from, size_t to, const wxString& page);

  vxGen_CatHolderPtr catalogue_;
  const vxAO3_Category* fandom_ = nullptr;  // lives in catalogue_
  vxAO3Search* ao3_search_;                 // not owned
  wxString fandom_url_;
  wxString fandom_key_;
};

class vxAO3ResColl : public vxResultCollection {
 public:
  explicit vxAO3ResColl(vxAO3Search* search);

  wxString GetTypeID() const override { return "vxAO3ResColl"; }
  bool AddRestToFile(wxTextFile* file) const override;
  // Re-binds the lists read to the catalogue (SetCatLinks, else the
  // search's); lists whose fandom it no longer has are dropped.
  bool ReadRestFromFile(vxFileReader* reader) override;

  bool AddPage(const wxString& page, wxString& error) override;
  bool WriteToHTML(unsigned k) override;
  bool WriteHtmlHeader(vxHtmlParams* params) override;
  vxUrlItemCollection* MakeEmptyCollection() override;

  // An AO3 list needs its fandom: always false.
  bool CreateItemCollection(const wxString& page, wxString& error);
  bool CreateItemCollection(const wxString& page, const vxAO3_Category* fandom, wxString& error);

  // A new extract of work i of list n the caller owns; null out of range.
  vxFicExtract* GetFicExtract(unsigned n, unsigned i);
  std::unique_ptr<vxFicExtract> MakeFicExtract(unsigned n, unsigned i) override;
  bool SetCatLinks(vxGen_CatHolderPtr catalogue);
  const vxAO3_FicList* ListAt(unsigned n) const;

 private:
  // The catalogue saved results are read against.
  vxGen_CatHolderPtr LinkCatalogue() const;

  vxAO3Search* ao3_search_;  // not owned
  vxGen_CatHolderPtr cat_links_;
};
