#pragma once
// One result of a Google result page: title (plain text), URL, snippet,
// and the cached-page and similar-pages links.
#include <wx/string.h>

#include "core/urlbase.h"

class vxFileReader;
class vxSkeletonParser;
class wxTextFile;

class vxGoogleItem : public vxBasePD {
 public:
  // Result kinds.
  enum { ORDINARY = 0, NO_SNIPPET_BLOCK = 1, BOOK = 2 };

  vxGoogleItem() = default;
  // Parses at once; the item is valid or not.
  vxGoogleItem(const wxString& result, unsigned long rankIn);

  wxString GetTypeID() const override { return "GoogleItem"; }
  bool AddRestToFile(wxTextFile* file) const override;
  bool ReadRestFromFile(vxFileReader* reader) override;
  wxString ToText() const override;
  wxString ToDisplayHTML() const override;
  bool LoadValues(vxSkeletonParser* parser) const override;
  void ProcessDescription() override {}
  // The title is plain text: escaped for HTML.
  wxString HtmlName() const override;
  virtual wxString ToHTML() const;

  // False with the parse error set.
  bool SetFromString(const wxString& result, unsigned long rankIn);
  bool ExtractUrl(wxString& found, wxString& error);

  int GetKind() const { return kind_; }
  const wxString& GetCached() const { return cached_; }
  const wxString& GetSimilar() const { return similar_; }

 private:
  bool Fail(const wxString& message, int step);
  // Keeps a link of the result when it is safe; else logs why it is dropped.
  void KeepLink(const wxString& link, wxString& kept, int step);

  wxString rawhtml_;
  int kind_ = ORDINARY;
  wxString cached_;
  wxString similar_;
};
