#pragma once
// Display index of FFN results: one block per FFN category, with the insert
// and update positions a saved-results update needs.
#include <memory>

#include "search/displayindex.h"
#include "sites/ffn/ffncatref.h"

class vxBulk_EmptyCatInfo;

// Results of one FFN category, with the insert and update positions of a
// saved-results update.
class vxCatFFNResultIndexes : public vxCategoryResultIndexes {
 public:
  vxCatFFNResultIndexes(vxFFNSCategoryRef category, const wxString& header);

  void SetInsertMode(bool on);
  bool SameCategory(const vxFFNSCategory* other) const { return category.get() == other; }
  const vxFFNSCategory* GetCategory() const { return category.get(); }
  // The story id of result item; false past the end.
  bool IdAt(unsigned long item, unsigned long& id) const;
  // Takes the page over; a refused page is freed.
  bool InsertResult(vxResultUnitVectorPtr results, unsigned long itemTotal);
  // Replaces the stored result with the unit's id, searching on from the
  // last replaced one; takes the unit over.
  bool UpdateFic(vxResultUnit* unit);

 protected:
  unsigned long InsertNewRes(vxResultUnitVector* results);
  void IndexingLoopInsert(unsigned long first, unsigned long qlen);

  bool insertmode = false;
  unsigned long ipos = 0;
  unsigned long uindex = 0;
  vxFFNSCategoryRef category;  // keeps the catalogue alive while the block shows it
};

class vxDisplayIndex_FFN : public vxDisplayIndexGroup {
 public:
  vxDisplayIndex_FFN(bool useDefault, unsigned long numRcats);

  bool AppendCategory(vxFFNSCategoryRef category, const wxString& header);
  // Categories without results: header lines only, no rows.
  bool AppendEmptCategories(const vxBulk_EmptyCatInfo* bundle);
  int SetInsertMode(bool on);
  bool InsertCategory(const vxFFNSCategoryRef& category, const wxString& header);
  // Takes the page over; a refused page is freed.
  bool InsertResults(vxResultUnitVectorPtr results, unsigned long itemTotal);
  bool NextUpdateCat(const vxFFNSCategory* category);
  bool UpdateFic(vxResultUnit* unit);
  // The category and story id of result item of the block whose result
  // list is listIndex (as a row's reverse lookup gives them); false when
  // there is none.
  bool StoryAt(unsigned long listIndex, unsigned long item, const vxFFNSCategory*& category,
               unsigned long& id) const;

 protected:
  vxCatFFNResultIndexes* TypCpointer(int index) const;
  bool CategorySame(unsigned long index, const vxFFNSCategory* category) const;
  bool InsertCatCore(std::unique_ptr<vxCatFFNResultIndexes> block);
  bool InsertPageResults(vxResultUnitVectorPtr results, unsigned long itemTotal);

  bool insertmode = false;
  int ucursor = -1;
};
