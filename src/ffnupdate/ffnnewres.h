#pragma once
// The new stories an update finds: one list per category searched again,
// each cut at the first story the saved search already saw.
#include <wx/string.h>

#include "sites/ffn/ffnitemcoll.h"
#include "sites/ffn/ffnrescoll.h"

class vxFicLimit;
class vxFFNSCategory;
class vxFFNSearch;

class vxFFN_NewItemCollection : public vxFFNItemCollectionCore {
 public:
  // limit: the run's, re-set for each category; not owned.
  vxFFN_NewItemCollection(vxFFNSearch* search, vxFFNSCategory* category, const vxFicLimit* limit);
  // Stops the page's parse at the first story that is not later.
  bool ExitCheck(const vxFFNItem* item) const override;
  bool LimitReached() const { return limitreached_; }

 private:
  const vxFicLimit* limit_;
  mutable bool limitreached_ = false;
};

class vxFFN_NewResCollection : public vxFFNResColl {
 public:
  explicit vxFFN_NewResCollection(vxFFNSearch* ffnsearch) : vxFFNResColl(ffnsearch), search_(ffnsearch) {}
  // A new list of the category from its first page; false with the page's
  // error (and no list) when it does not parse.
  bool MakeItemCollection(const wxString& page, vxFFNSCategory* category, const vxFicLimit* limit,
                          wxString& error);
  bool LimitReached(unsigned n) const;
  // Some list holds a story.
  bool HoldsStories();
  // The list at the cursor is of this catalogue category.
  bool CompareCats(const vxFFNSCategory* category) const;
  vxFFN_NewItemCollection* GetCurrPointerT() const;

 private:
  vxFFNSearch* search_;
};
