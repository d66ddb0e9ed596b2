#pragma once
// The Google web search: words that must occur, alternatives, excluded
// words, a site or domain and a result language. Builds the URL of each
// result page (100 results a page) and saves its fields as a saved search
// ("GoogleSearch").
#include <wx/string.h>

#include "search/searchcore.h"

class vxGoogleSearch : public vxSearchCore {
 public:
  vxGoogleSearch();

  wxString GetTypeID() const override { return "GoogleSearch"; }
  bool AddMiddleToFile(wxTextFile* file) const override;
  bool ReadMiddleFromFile(vxFileReader* reader) override;

  void DispatchCategory() override;
  void MakeLocalSkeleton(vxSkeletonBase* skeleton) override;
  bool LoadValues(vxSkeletonParser* parser, unsigned k) const override;
  wxString GetCatName() const override { return "Google"; }
  wxString GetCatHeader() const override { return wxString(); }
  // Pages count from 1.
  wxString GetIndexUrl(unsigned long page) const override;
  wxString GetHTMLHeader(unsigned k) const override;
  int SkeletonKind() const override;

  // Stored trimmed.
  void SetSearchStrings(const wxString& includes, const wxString& excludes,
                        const wxString& alternates);
  void SetLang(const wxString& tag) { langtag_ = tag; }
  void SetSitesearch(const wxString& site) { site_ = site; }
  const wxString& GetIncludes() const { return includes_; }
  const wxString& GetExcludes() const { return excludes_; }
  const wxString& GetAlternates() const { return alternates_; }
  const wxString& GetLangTag() const { return langtag_; }
  const wxString& GetSitesearch() const { return site_; }

 private:
  wxString includes_;
  wxString excludes_;
  wxString alternates_;
  wxString langtag_;
  wxString site_;
};

// Lets saved searches of type "GoogleSearch" be opened.
void RegisterGoogleSearchKind();
