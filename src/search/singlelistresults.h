#pragma once
// The result collection of a site whose runs have one result list (FIM
// stories, FIM groups, Google): the run's first page that parses makes the
// list, every later page goes to it, and the output pass writes it through
// the site's single-list skeleton slot.
#include <wx/string.h>

#include <memory>

#include "core/skeleton.h"
#include "core/skelparser.h"
#include "filters/categories.h"
#include "search/itemcollection.h"
#include "search/resultcollection.h"

template <class List, class Search>
class vxSingleListResColl : public vxResultCollection {
 public:
  vxSingleListResColl(Search* owner, unsigned skeletonSlot)
      : vxResultCollection(owner, false), site_search(owner), skeleton_slot(skeletonSlot) {}

  bool AddRestToFile(wxTextFile*) const override { return true; }
  bool ReadRestFromFile(vxFileReader*) override { return true; }
  // False when the run has no list yet.
  bool AddPage(const wxString& page, wxString& error) override {
    error = "CheckIndex0";
    if (!CheckIndex(0)) return false;
    auto* list = static_cast<List*>(CollectionAt(0));
    unsigned long kept = 0;
    if (list->AddPage(page, kept)) return true;
    error = list->GetError();
    return false;
  }
  // A run without results writes a file that lists none.
  bool WriteToHTML(unsigned k) override {
    wxASSERT_MSG(k <= vxCategories::DEFCAT, "result category out of range");
    return OutputPass(k, skeleton_slot, true);
  }
  bool WriteHtmlHeader(vxHtmlParams* params) override {
    if (!params || !params->CheckOk() || !params->Single()) {
      wxFAIL_MSG("bad output pass for a result file header");
      return false;
    }
    return vxAddFilledLine(params, params->Single()->main_header);
  }
  vxUrlItemCollection* MakeEmptyCollection() override { return new List(site_search); }

 protected:
  // The list, named after the search's source, reads the run's first page;
  // it becomes the run's one list when that page parses.
  bool AddFirstList(std::unique_ptr<List> list, const wxString& page, wxString& error) {
    wxCHECK_MSG(count == 0, false, "the run has its result list already");
    list->SetName(site_search->GetCatName());
    unsigned long kept = 0;
    if (!list->AddFirstPage(page, kept)) {
      error = list->GetError();
      return false;
    }
    currindex = 0;
    return AddItem(list.release());
  }

  Search* site_search;  // not owned

 private:
  unsigned skeleton_slot;
};
