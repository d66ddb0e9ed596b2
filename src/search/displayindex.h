#pragma once
// The display index behind the result pages: one block per source category
// holding its results in arrival order, and for every result category (0 to
// 31, 32 = default) the list of rows of its page. Rows hold no text; a row's
// HTML is built when the page paints it.
#include <wx/object.h>
#include <wx/string.h>
#include <wx/thread.h>

#include <memory>
#include <vector>

#include "core/ficmark.h"
#include "core/resultunit.h"
#include "search/gapvector.h"
#include "search/resultevents.h"

// Header rows: modes 0 and 1 none, 2 one ahead of each block's rows on a page
// where the block has results, 3 one per block on every page.
enum header_enum {
  he_NONE = 0,
  he_NONE_B = 1,
  he_BLOCKS = 2,
  he_ALWAYS = 3,
};

// Page slots: result categories 0 to 31 and the default category.
enum { vxDI_SLOTS = 33, vxDI_DEFAULT = 32 };

// Results of one source category.
class vxCategoryResultIndexes : public wxObject {
 public:
  vxCategoryResultIndexes(const wxString& name, const wxString& header);
  ~vxCategoryResultIndexes() override;
  vxCategoryResultIndexes(const vxCategoryResultIndexes&) = delete;
  vxCategoryResultIndexes& operator=(const vxCategoryResultIndexes&) = delete;

  // Takes the vector (not empty) and its units over.
  // Takes the page over; a refused page is freed.
  bool AppendResult(vxResultUnitVectorPtr results, unsigned long itemTotal);
  bool NoResultsPage(unsigned long itemTotal);
  // Result j of result category rcat.
  wxString GetHTML(unsigned long rcat, unsigned long j) const;
  wxString GetURL(unsigned long rcat, unsigned long j) const;
  unsigned long GetProxy(unsigned long rcat, unsigned long j) const;
  wxString GetCatHTML(unsigned long rcat) const;
  unsigned long CatResCount(unsigned long rcat) const;
  unsigned long CatCurrCount(unsigned long rcat) const;
  bool AlterBgColour(unsigned long rcat, unsigned long j, const wxString& colour);
  wxString MakePercString(unsigned long rcat) const;
  const wxString& GetName() const { return name; }
  unsigned long ResultCount() const;

 protected:
  // The helpers below expect the block's lock to be held.
  bool AppendLocked(vxResultUnitVectorPtr results, unsigned long itemTotal);
  wxString PercLocked(unsigned long rcat) const;
  void RebuildCatHeaders();
  void MakeEmptyCatHeaders();
  void IndexingLoopAppend(unsigned long from);
  unsigned long AppendNewRes(vxResultUnitVector* results);
  void ClearIndexes();
  void ClearLastCounts();
  static void ClearMaindata(vxResultUnitVector* data);
  unsigned long SizeLocked() const { return maindata ? maindata->size() : 0; }
  // The result's position list entry j of rcat, checked.
  bool PosLocked(unsigned long rcat, unsigned long j, unsigned long& pos) const;

  // Per result category the block has results in: counts, the counts the
  // header lines show (those of the last rebuild; lines are made when asked
  // for) and the positions of the block's results. Made with the first
  // result and holding only the categories in use, so a block without
  // results costs little more than its names and one with them a few small
  // allocations.
  struct Slot {
    unsigned long counts = 0;
    unsigned long lastcounts = 0;
    unsigned long shown = 0;
    std::vector<unsigned long> positions;
  };
  struct Slots {
    unsigned char index[vxDI_SLOTS] = {};  // place in list plus one, 0: none
    std::vector<Slot> list;
  };
  // Result category rcat's slot, or null when the block has none.
  const Slot* FindSlot(unsigned long rcat) const;
  // Indexes the result at position pos in each of its result categories;
  // counted says whether it adds to the counts.
  void IndexResult(unsigned long pos, bool counted);
  unsigned long CountLocked(unsigned long rcat) const;

  wxString name;
  wxString header;
  std::unique_ptr<Slots> slots;
  unsigned long showntotal = 0;
  vxResultUnitVector* maindata = nullptr;
  unsigned long itemtotal = 0;
  mutable wxMutex lock;
};

// A block's entry in the index. Its list index and first rows are kept as
// the group says (see vxDisplayIndexGroup): read them through the group.
class vxIndexPack : public wxObject {
 public:
  explicit vxIndexPack(std::unique_ptr<vxCategoryResultIndexes> entryblock);

  const std::unique_ptr<vxCategoryResultIndexes> block;
  // Per page of the group (in the group's page order): the block's first
  // row and its number of rows. Made with the block's first row, so a block
  // without rows costs little.
  struct PageRows {
    unsigned long first = 0;
    unsigned long count = 0;
  };
  std::unique_ptr<PageRows[]> pages;
  bool hasrows = false;
  // Index of the block's result list in the run's result collection; only
  // valid with haslist. A source category whose first page failed gets a
  // header but no result list, so this is not the block's position.
  unsigned long blockindex = 0;
  bool haslist = false;
  bool afterhole = true;  // stands after the hole of the group's block list
};

// The rows of one page.
class vxCatPVector : public wxObject {
 public:
  vxGapVector<vxIndexPack*> rows;
};

class vxDisplayIndexGroup : public wxObject {
 public:
  vxDisplayIndexGroup(bool useDefault, unsigned long numRcats, header_enum mode);
  ~vxDisplayIndexGroup() override;
  vxDisplayIndexGroup(const vxDisplayIndexGroup&) = delete;
  vxDisplayIndexGroup& operator=(const vxDisplayIndexGroup&) = delete;

  // Takes the vector and its units over.
  // Takes the page over; a refused page is freed.
  bool AppendResults(vxResultUnitVectorPtr results, unsigned long itemTotal);
  // A page whose items all were dropped.
  bool ItemsProcessed(unsigned long itemTotal);
  unsigned long GetNewcount(unsigned long rcat) const;
  unsigned long GetRowCount(unsigned long rcat) const;
  unsigned long BlockCount() const;

  wxString GetHTML(unsigned long rcat, unsigned long row) const;
  wxString GetUrl(unsigned long rcat, unsigned long row) const;
  // item is -1 for a header row.
  bool ReverseLookup(unsigned long rcat, unsigned long row, unsigned long& blockIndex,
                     int& item) const;
  bool SetFicMarkHTML(unsigned long rcat, unsigned long row, vx_FicMark mark);
  void ClearContents();

 protected:
  bool AppendCatCore(std::unique_ptr<vxCategoryResultIndexes> block);
  bool AppendPageResults(vxResultUnitVectorPtr results, unsigned long itemTotal);
  bool AddPointers(unsigned long rcat, unsigned long pos);
  // Puts a new block at pos, ahead of the one there.
  void InsertEntry(unsigned long pos, std::unique_ptr<vxCategoryResultIndexes> block);
  // The entry at position pos received its first page: its result list
  // exists now and takes its place among the lists of the entries around it.
  void GiveList(unsigned long pos);
  // Adds n rows of the block at pos to page rcat, after its others or, for
  // its first, where it stands among the other blocks.
  void AddRows(unsigned long pos, unsigned long rcat, unsigned long n);
  // The entry's rows on page rcat; null before its first row.
  vxIndexPack::PageRows* RowsOn(const vxIndexPack* entry, unsigned long rcat) const;
  bool HasRows(const vxIndexPack* entry, unsigned long rcat) const;
  unsigned long FirstRow(const vxIndexPack* entry, unsigned long rcat) const;
  unsigned long ListIndex(const vxIndexPack* entry) const;
  bool PagePresent(unsigned long rcat) const;
  // Finds the entry and offset of a row; false (logged) when there is none.
  bool Locate(unsigned long rcat, unsigned long row, const wxString& function,
              const vxIndexPack*& entry, long& k) const;

  // Blocks in display order. Those after the list's hole hold their list
  // index and first rows less the shifts below, so a block put in at the
  // hole moves the later ones by a count, not one by one.
  vxGapVector<std::unique_ptr<vxIndexPack>> categories;
  unsigned long listcount = 0;  // entries with haslist
  int cindex = -1;
  std::unique_ptr<vxCatPVector> pointers[vxDI_SLOTS];  // null: no such result category
  bool use_default;
  unsigned long num_rcats;
  unsigned char pageorder[vxDI_SLOTS] = {};  // place among the pages there are
  unsigned numpages = 0;
  unsigned long newcount[vxDI_SLOTS];
  mutable wxMutex lock;
  header_enum hmode;

 private:
  void MoveHole(unsigned long pos);
  void Crossed(vxIndexPack& entry, bool before);

  // Shifts of the blocks after the hole (modulo arithmetic: they are only
  // ever added back), and what the blocks before it hold.
  unsigned long listshift = 0;
  unsigned long listsbefore = 0;
  unsigned long rowshift[vxDI_SLOTS] = {};
  unsigned long rowsbefore[vxDI_SLOTS] = {};
};

class vxDisplayIndex_Basic : public vxDisplayIndexGroup {
 public:
  vxDisplayIndex_Basic(bool useDefault, unsigned long numRcats, header_enum mode);
  bool AppendCategory(const wxString& name, const wxString& header);
};

// Calls f(r) for every result category the unit belongs to: its marked ones,
// or the default category when it has none.
template <typename F>
inline void ForEachCategory(const vxResultUnit* unit, F f) {
  if (!unit->HasMark()) {
    f(vxDI_DEFAULT);
    return;
  }
  for (unsigned r = 0; r < 32; ++r)
    if (unit->Marked(r)) f(r);
}
