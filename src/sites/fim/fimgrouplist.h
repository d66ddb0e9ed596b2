#pragma once
// The groups of one FIM group run: one item collection grown by one group
// page at a time, and the run's result collection around it.
#include <wx/string.h>

#include "search/singlelistresults.h"
#include "search/typedcollect.h"
#include "sites/fim/fimgroup.h"

class vxFIMGroupSearch;

class vxFIMGroupCollection : public vxTypedCollection<vxFIMGroup> {
 public:
  explicit vxFIMGroupCollection(vxFIMGroupSearch* search);

  wxString GetTypeID() const override { return "FIMGroupCollection"; }
  // False, with the list as before the page, for a page without a group.
  bool AddFirstPage(const wxString& page, unsigned long& count) override;
  bool AddPage(const wxString& page, unsigned long& count) override;
  bool LoadValues(vxSkeletonParser* parser, unsigned k) const override;
  bool AddDelta(wxTextFile*) const override { return true; }
  bool ReadDelta(vxFileReader*) override { return true; }

  void SetPagecount(unsigned long count) { pagecount = count; }
  // The groups kept from the page (0 or 1), or -1.
  int ProcessPage(bool first, const wxString& page);

 private:
  vxFIMGroupSearch* group_search;  // not owned
  // The display gets its block with the first group that parses, so a
  // list that is never kept leaves no block behind.
  bool registered_ = false;
};

class vxFIMGroupResColl : public vxSingleListResColl<vxFIMGroupCollection, vxFIMGroupSearch> {
 public:
  explicit vxFIMGroupResColl(vxFIMGroupSearch* search);

  wxString GetTypeID() const override { return "FIMGroupResColl"; }
  // The first group page that parses makes the one item collection.
  bool CreateItemCollection(const wxString& page, unsigned long pagecount, wxString& error);
};
