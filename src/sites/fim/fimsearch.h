#pragma once
// The FIM story search: phrase, genre and character tags, word range,
// completed only, rating, order, mature stories, sex and gore tags. Builds
// the listing URL of each page in the normal and the compact view, writes
// and reads its options as a saved search ("FIMSearch").
#include <wx/defs.h>
#include <wx/string.h>

#include <memory>

#include "core/taglisting.h"
#include "search/searchcore.h"

class vxFIMSearch : public vxSearchCore {
 public:
  vxFIMSearch();
  ~vxFIMSearch() override;

  wxString GetTypeID() const override { return "FIMSearch"; }
  bool AddMiddleToFile(wxTextFile* file) const override;
  bool ReadMiddleFromFile(vxFileReader* reader) override;

  void DispatchCategory() override;
  void MakeLocalSkeleton(vxSkeletonBase* skeleton) override;
  bool LoadValues(vxSkeletonParser* parser, unsigned k) const override;
  wxString GetCatName() const override { return "FIM"; }
  wxString GetCatHeader() const override { return wxString(); }
  wxString GetIndexUrl(unsigned long page) const override { return GetUrl(page, false); }
  wxString GetHTMLHeader(unsigned k) const override;
  int SkeletonKind() const override;

  wxString GetCompactUrl(unsigned long page) const { return GetUrl(page, true); }
  // Page numbers start at 1.
  wxString GetUrl(unsigned long page, bool compact) const;

  void SetSString(const wxString& phrase);
  const wxString& GetSString() const { return phrase_; }
  // Refuses a non-zero maximum that is not above the minimum.
  bool SetWordcount(unsigned long minimum, unsigned long maximum);
  // Refuses an order of 7 or more and a rating outside "AETM".
  bool SetMinor(unsigned long order, wchar_t rating);
  void SetCompleted(bool flag) { completed_ = flag; }
  void SetMature(bool flag) { mature_ = flag; }
  void SetSexGore(wxCheckBoxState sex, wxCheckBoxState gore);

  unsigned long GetMinWC() const { return minwc_; }
  unsigned long GetMaxWC() const { return maxwc_; }
  bool GetCompleted() const { return completed_; }
  wchar_t GetRating() const { return rating_; }
  unsigned long GetOrder() const { return order_; }
  bool GetMature() const { return mature_; }
  unsigned GetSex() const { return sex_; }
  unsigned GetGore() const { return gore_; }
  // The search's own listings, made (all tags ignored) on first use; the
  // search keeps them, callers edit them in place.
  vxTagListing* GetGenres();
  vxTagListing* GetCharacters();

 private:
  std::unique_ptr<vxTagListing> genres_;
  std::unique_ptr<vxTagListing> characters_;
  wxString phrase_;
  wxString encoded_;
  unsigned long minwc_ = 0;
  unsigned long maxwc_ = 0;
  bool completed_ = false;
  wchar_t rating_ = 'A';
  unsigned long order_ = 0;
  bool mature_ = false;
  unsigned sex_ = 0;
  unsigned gore_ = 0;
};

// Lets saved searches of type "FIMSearch" be opened.
void RegisterFIMSearchKind();
