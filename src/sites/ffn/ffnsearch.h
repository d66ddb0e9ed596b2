#pragma once
// The FFN search: the site's own query options, the user's category
// selection and the binding to the category catalogue (a search slot in
// its marks). During a run it walks the selected categories and builds the
// listing URL of each page. ffn_consts holds the option tables.
#include <wx/arrstr.h>
#include <wx/object.h>
#include <wx/string.h>

#include <memory>

#include "net/threadevent.h"
#include "search/categorycursor.h"
#include "search/searchcore.h"
#include "sites/ffn/ffncatref.h"

class vxFFN_CatHolder;
class vxFFN_CatP_SelCat;
class vxFFNSCategory;
class vx_PC_Indexer;

namespace ffn_consts {

extern const wxString fr_names[7];
extern const unsigned long fr_idlist[7];
extern const wxString gen_names[22];
extern const unsigned long gen_idlist[22];
extern const wxString wc_names[10];
extern const unsigned long wc_idlist[10];
extern const wxString lan_names[9];
extern const unsigned long lan_idlist[9];

// The names of each table, for the option choices; built by SetupLists.
extern wxArrayString* fr_list;
extern wxArrayString* gen_list;
extern wxArrayString* wc_list;
extern wxArrayString* lan_list;

void SetupLists();
// which 0..3: rating, genre, length, language table; 4: status (0..2).
bool ReverseLookup(unsigned which, unsigned long id, int& index);
wxString MakeURLPart(unsigned long rating, unsigned long genre, unsigned long length, unsigned long language,
                     unsigned long status);

}  // namespace ffn_consts

// Up to 10 categories without results, sent to the FFN display at once.
class vxBulk_EmptyCatInfo : public wxObject {
 public:
  static constexpr unsigned capacity = 10;
  bool AddCat(vxFFNSCategoryRef category, const wxString& header, unsigned long total);
  unsigned NumCats() const { return used; }
  bool IsFull() const { return used == capacity; }
  vxFFNSCategoryRef GetLink(unsigned i) const { return i < used && i < capacity ? links[i] : nullptr; }
  wxString GetHeader(unsigned i) const { return i < used && i < capacity ? headers[i] : wxString(); }
  unsigned long GetTCount(unsigned i) const { return i < used && i < capacity ? totals[i] : 0; }

 private:
  vxFFNSCategoryRef links[capacity];
  wxString headers[capacity];
  unsigned long totals[capacity] = {};
  unsigned used = 0;
};

// The FFN display's events. vx_RESLISTBOX_NEWCAT_EVENT (string = the header
// HTML) and vx_UPDATE_NEXTCAT_SIG carry the category (keeping its catalogue
// alive); vx_RESLISTBOX_BULKECAT_EVENT hands a bundle over and
// vx_UPDATE_UPDATE_FIC a story's new result unit (int = outcome 0 to 3).
using vxFFNCategoryEvent = vxPayloadEvent<vxFFNSCategoryRef>;
using vxBulkECatEvent = vxPayloadEvent<std::unique_ptr<vxBulk_EmptyCatInfo>>;
using vxUpdatedFicEvent = vxPayloadEvent<std::unique_ptr<vxResultUnit>>;

class vxFFNSearch : public vxSearchCore, public vxCategoryCursor {
 public:
  vxFFNSearch();
  // Bound as SetData would; unbound when the catalogue is missing or incomplete.
  vxFFNSearch(vxFFN_CatHolderPtr catalogue, unsigned slot);
  ~vxFFNSearch() override;

  wxString GetTypeID() const override { return "FFNSearch"; }
  // The five options, then the category selection's record.
  bool AddMiddleToFile(wxTextFile* file) const override;
  bool ReadMiddleFromFile(vxFileReader* reader) override;

  void DispatchCategory() override;
  void MakeLocalSkeleton(vxSkeletonBase* skeleton) override;
  bool LoadValues(vxSkeletonParser* parser, unsigned k) const override;
  wxString GetCatName() const override;
  wxString GetCatHeader() const override;
  wxString GetIndexUrl(unsigned long page) const override;
  wxString GetHTMLHeader(unsigned k) const override;
  int SkeletonKind() const override;

  bool SetData(vxFFN_CatHolderPtr catalogue, unsigned slot);
  bool SetSearchValues(unsigned rating, unsigned genre, unsigned length, unsigned language, unsigned status);
  int GetSearchValue(unsigned which) const;
  vxFFN_CatP_SelCat* GetSelector() const { return selector.get(); }
  const vxFFN_CatHolderPtr& GetHolder() const { return cat_data; }
  // The category, keeping this search's catalogue alive.
  vxFFNSCategoryRef CategoryRef(const vxFFNSCategory* category) const { return MakeCategoryRef(cat_data, category); }
  unsigned GetSSIndex() const { return slot_index; }

  // Marks the selection in the slot and rebuilds the walk; without a bound
  // catalogue (a search read from a file is not bound) it refuses with a
  // message in error.
  bool ApplySelection(wxString& error);
  void ResetIndex() override;
  bool NextIndex() override;
  bool LastCat() const;
  long GetNumCats() const override;
  // The catalogue keeps a name as the site gives it; the line shows text.
  wxString ShownCatName() const override;
  void SetCurrCat(vxFFNSCategory* category);
  vxFFNSCategory* GetCurrCat() const { return current; }
  wxString GenerateHeader(vxFFNSCategory* category);
  // Takes the batch over: it goes to the display, or is freed when there is
  // none.
  bool SendBulkECat(vxBulk_EmptyCatInfo* batch);
  void SendInsertSignal();
  // The updater's author check: the display's update position moves to the
  // category; a story's row is replaced (outcome 0 to 3).
  void SendNextCat(const vxFFNSCategory* category);
  void SendUpdatedFic(std::unique_ptr<vxResultUnit> unit, int outcome);

 private:
  unsigned slot_index = 0;
  vxFFN_CatHolderPtr cat_data;
  vxFFNSCategory* current = nullptr;    // not owned
  std::unique_ptr<vx_PC_Indexer> indexer;
  std::unique_ptr<vxFFN_CatP_SelCat> selector;
  unsigned long rating_id = 10;
  unsigned long genre_id = 0;
  unsigned long length_id = 0;
  unsigned long language_id = 0;
  unsigned long status = 0;
};

// Lets saved searches of type "FFNSearch" be opened.
void RegisterFFNSearchKind();
