#pragma once
// The AO3 works search: the picked fandoms of the shared AO3 catalogue (one
// catalogue slot per search), the works-listing options, the fandom walk of
// a run and the listing URL of each page; saved as "AO3Search".
#include <wx/string.h>

#include <memory>

#include "search/categorycursor.h"
#include "search/searchcore.h"
#include "sites/catalog/gencatmanager.h"

class vxAO3_Category;
class vxGenCat_PickData;

class vxAO3Search : public vxSearchCore, public vxCategoryCursor {
 public:
  vxAO3Search();
  ~vxAO3Search() override;

  wxString GetTypeID() const override { return "AO3Search"; }
  bool AddMiddleToFile(wxTextFile* file) const override;
  bool ReadMiddleFromFile(vxFileReader* reader) override;

  void DispatchCategory() override;
  void MakeLocalSkeleton(vxSkeletonBase* skeleton) override;
  bool LoadValues(vxSkeletonParser* parser, unsigned k) const override;
  wxString GetCatName() const override;
  wxString GetCatHeader() const override;
  // Pages count from 1; empty without a current fandom.
  wxString GetIndexUrl(unsigned long page) const override;
  wxString GetHTMLHeader(unsigned k) const override;
  int SkeletonKind() const override;

  // Binds the search to a catalogue and one of its 32 slots; valid after.
  // The search shares the catalogue, so a download that replaces it does
  // not pull it from under a run.
  bool SetData(const vxGen_CatHolderPtr& holder, unsigned long index);
  // Marks the picked fandoms in the slot; the walk starts over.
  void ApplySelection();
  void ResetIndex() override;
  bool NextIndex() override;
  bool LastCat() const { return picked_ == position_ + 1; }
  long GetNumCats() const override { return picked_; }
  wxString ShownCatName() const override { return GetCatName(); }
  const vxAO3_Category* GetCurrCat() const { return current_; }
  unsigned long GetSSIndex() const { return slot_; }
  const vxGen_CatHolderPtr& GetHolder() const { return holder_; }
  vxGenCat_PickData* GetSelector() const { return selector_.get(); }

  void SetSearchOptions(unsigned rating, unsigned orientation, unsigned warning, const wxString& extra_tags,
                        bool complete);
  void SetOrder(unsigned order);
  // 0 rating, 1 orientation, 2 warning, 3 order.
  unsigned GetSearchValue(unsigned q) const;
  bool GetCompletedValue() const { return complete_; }
  const wxString& GetExtraSTag() const { return extra_tags_; }

 private:
  unsigned long slot_ = 0;
  vxGen_CatHolderPtr holder_;
  long picked_ = 0;
  long position_ = -1;
  const vxAO3_Category* current_ = nullptr;
  std::unique_ptr<vxGenCat_PickData> selector_;
  unsigned values_[4] = {0, 0, 0, 0};  // rating, orientation, warning, order
  wxString extra_tags_;
  bool complete_ = false;
};

// Lets saved searches of type "AO3Search" be opened.
void RegisterAO3SearchKind();
