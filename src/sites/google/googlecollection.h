#pragma once
// The results of one Google run: its one item collection, grown by one
// result page of up to 100 entries at a time, and the run's result
// collection around it.
#include <wx/string.h>

#include "core/stringparser.h"
#include "search/singlelistresults.h"
#include "search/typedcollect.h"
#include "sites/google/googleitem.h"

class vxGoogleSearch;

// Why a page Google sent cannot be read as results, in a user's words.
wxString vxGoogleNotResultPage();

class vxGoogleCollection : public vxTypedCollection<vxGoogleItem> {
 public:
  explicit vxGoogleCollection(vxGoogleSearch* search);

  wxString GetTypeID() const override { return "GoogleCollection"; }
  // False, with the error text set and the list as before the page, for a
  // page that is no result page.
  bool AddFirstPage(const wxString& page, unsigned long& count) override;
  bool AddPage(const wxString& page, unsigned long& count) override;
  bool LoadValues(vxSkeletonParser* parser, unsigned k) const override;
  bool AddDelta(wxTextFile*) const override { return true; }
  bool ReadDelta(vxFileReader*) override { return true; }

  // Reads the result-count block; sets the page count and the number of
  // results this page should hold. False when the block is missing or
  // unreadable, or when its count needs more pages than a page count holds.
  bool PageAndItemCount(vxStringParser& scan, unsigned long& expected);
  // The items kept from the page, or -1 with the error text set.
  int ProcessPage(const wxString& page);

 private:
  vxGoogleSearch* google_search;  // not owned
  // The last count read needs more pages than a page count holds.
  bool count_too_large_ = false;
};

class vxGoogleResColl : public vxSingleListResColl<vxGoogleCollection, vxGoogleSearch> {
 public:
  explicit vxGoogleResColl(vxGoogleSearch* search);

  wxString GetTypeID() const override { return "GoogleResColl"; }
  // The first page of the run makes the one item collection.
  bool CreateItemCollection(const wxString& page, wxString& error);
};
