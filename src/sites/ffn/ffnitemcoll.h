#pragma once
// The result list of one FFN category during a run: checks that a fetched
// listing page belongs to the category, reads its story total and page
// count, parses its entries into stories and runs the per-page pipeline.
#include <wx/string.h>

#include "search/typedcollect.h"
#include "sites/ffn/ffncatref.h"
#include "sites/ffn/ffnitem.h"

class vxBulk_EmptyCatInfo;
class vxFFNSCategory;
class vxFFNSearch;
class vxFicExtract;
class vxStringParser;

class vxFFNItemCollectionCore : public vxTypedCollection<vxFFNItem> {
 public:
  vxFFNItemCollectionCore(vxFFNSearch* search, vxFFNSCategory* category);
  // For a list read from a file; ReplaceCat links it later.
  explicit vxFFNItemCollectionCore(vxFFNSearch* search);

  wxString GetTypeID() const override { return "FFNItemCollection"; }
  bool AddFirstPage(const wxString& page, unsigned long& count) override;
  bool AddPage(const wxString& page, unsigned long& count) override;
  // The collection values, "CATF_MAINLINK" and "CATF_PERCENT".
  bool LoadValues(vxSkeletonParser* parser, unsigned k) const override;
  // Category URL, finder key and high id, one line each.
  bool AddDelta(wxTextFile* file) const override;
  bool ReadDelta(vxFileReader* reader) override;
  // True ends the page's parse at this story (which is dropped).
  virtual bool ExitCheck(const vxFFNItem* item) const = 0;

  unsigned long GetHighID() const { return high_id; }
  vxFFNSCategory* GetCat() const { return cat_link; }
  const vxFFN_CatHolderPtr& GetCatalogue() const { return catalogue_; }
  vxFFNSearch* GetFFNSearch() const { return sdata_typed; }
  const wxString& GetFinder() const { return finder; }
  wxString GetCatName() const;
  unsigned long GetPageItemTotal() const { return page_item_total; }
  // catalogue: the one that holds the category.
  void ReplaceCat(vxFFNSCategory* category, vxFFN_CatHolderPtr catalogue);
  // A new extract of story i the caller owns; null out of range.
  vxFicExtract* FicExt_AtIndex(unsigned i) const;
  // The stories of a newer list of the same category go in front of this
  // list's (the newer list is left empty), with its page counts; the high
  // id is the larger of the two and so never drops to 0.
  void InsertNewResults(vxFFNItemCollectionCore& newer);
  // Replays a loaded list to the display: its category, then its stories
  // (or only its count when it has none). Makes the list's category the
  // search's current one.
  void SendCore();
  // Adds the category, its header and the list's total to the batch of
  // empty categories; false when the batch is null or full.
  bool LoadIntoBCat(vxBulk_EmptyCatInfo* batch) const;

 protected:
  // The stories kept, or -1 with the error text set.
  int ProcessPage(const wxString& page);
  bool CheckNames(vxStringParser& scan) const;
  bool CheckCrossoverName(vxStringParser& scan) const;
  bool PageAndItemCount(vxStringParser& scan, unsigned long& total);

  vxFFNSCategory* cat_link = nullptr;      // lives in catalogue_
  vxFFN_CatHolderPtr catalogue_;           // kept alive for cat_link and the items
  vxFFNSearch* sdata_typed = nullptr;      // not owned
  wxString cat_url;
  wxString finder;
  unsigned long high_id = 0;
  bool mark_new = false;
  unsigned long page_item_total = 0;

 private:
  unsigned long page_start_high_id = 0;
  bool header_shown = false;  // the last page had its count header
};

class vxFFNItemCollection : public vxFFNItemCollectionCore {
 public:
  using vxFFNItemCollectionCore::vxFFNItemCollectionCore;
  // A saved list made from an updater's list of new stories, which it
  // empties; the category is not announced to the display again.
  explicit vxFFNItemCollection(vxFFNItemCollectionCore& newer);
  bool ExitCheck(const vxFFNItem*) const override { return false; }
};
