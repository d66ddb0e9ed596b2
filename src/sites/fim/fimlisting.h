#pragma once
// The two views of the FIM story listing: the compact pages (short
// descriptions and the story count) and the normal pages (full story
// cards), and the result collection of one FIM run.
#include <wx/string.h>

#include <memory>

#include "core/stringparser.h"
#include "search/singlelistresults.h"
#include "search/typedcollect.h"
#include "sites/fim/fimitem.h"

class vxFicExtract;
class vxFIMSearch;

// A normal listing page cut inside a story's card: a card opens and never
// closes. Such a page is asked again; the listing reader fails it too.
bool FIMListingCut(const wxString& page);

// Compact pages list up to 60 stories; a shorter page is the last one.
class vxFIM_CompactParser {
 public:
  // Counts the page's stories and stores their short descriptions; a
  // story whose link does not read is counted and logged. False for a page
  // that is not a listing, one cut inside an entry, or one where no entry
  // reads (the page then counts nothing).
  bool ParsePage(const wxString& page);
  bool GetLast() const { return last_; }
  unsigned long GetTotal() const { return total_; }
  // Normal pages for the stories counted plus `extra`: ceiling of /10.
  unsigned long GetPageCount(unsigned long extra) const;

 private:
  bool ParseStory();

  std::unique_ptr<vxStringParser> scan_;
  unsigned long total_ = 0;
  bool last_ = false;
};

// The stories of one FIM run, grown page by page from normal pages.
class vxFIMItemCollection : public vxTypedCollection<vxFIM_Fanfic> {
 public:
  explicit vxFIMItemCollection(vxFIMSearch* search);

  wxString GetTypeID() const override { return "FIMItemCollection"; }
  bool AddFirstPage(const wxString& page, unsigned long& count) override;
  bool AddPage(const wxString& page, unsigned long& count) override;
  bool LoadValues(vxSkeletonParser* parser, unsigned k) const override;
  bool AddDelta(wxTextFile*) const override { return true; }
  bool ReadDelta(vxFileReader*) override { return true; }

  bool SetPagecount(unsigned long count);
  // The kept stories of the page, or -1 with the error text set.
  int ProcessPage(bool first, const wxString& page);
  // A new extract of story i the caller owns; null out of range.
  vxFicExtract* FicExt_AtIndex(unsigned i) const;

 private:
  vxFIMSearch* fim_search;  // not owned
};

class vxFIMResColl : public vxSingleListResColl<vxFIMItemCollection, vxFIMSearch> {
 public:
  explicit vxFIMResColl(vxFIMSearch* search);

  wxString GetTypeID() const override { return "FIMResColl"; }
  // The first normal page of the run makes the one item collection.
  bool CreateItemCollection(const wxString& page, unsigned long pagecount, wxString& error);
  // A new extract of story i, read under the list's mutex; null when the
  // run has no such story.
  std::unique_ptr<vxFicExtract> GetExtract(unsigned i);
  std::unique_ptr<vxFicExtract> MakeFicExtract(unsigned, unsigned i) override { return GetExtract(i); }
};
