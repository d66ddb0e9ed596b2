#pragma once
// The URL filter: wildcard patterns tested against an item's URL, a list
// the URL must match one of and a list it must match none of.
#include <wx/arrstr.h>

#include <memory>

#include "filters/basefilter.h"

class vxUrlFilter : public vxFilterLeaf<vxUrlFilter, vxBaseFilter, vxBasePD> {
  VX_FILTER_LEAF_NAMES("UrlFilter")
  vxUrlFilter();
  // Named name + ", copy"; the id is not copied.
  vxUrlFilter(const vxUrlFilter& src);
  vxUrlFilter& operator=(const vxUrlFilter&) = delete;
  ~vxUrlFilter() override;

  // Three lines: the flags, the include list and the exclude list.
  bool AddRestToFile(wxTextFile* file) const override;
  bool ReadRestFromFile(vxFileReader* reader) override;
  unsigned ExtraLines() const override;
  bool IsEmpty() const override;
  bool FromString(const wxString& text) override;
  wxString ToString() const override;
  bool Test(const vxBasePD& item) const;

  // Valid when either list exists.
  virtual bool SetValid();

  // New copies the caller owns, or null.
  wxArrayString* GetAlternates() const;
  wxArrayString* GetExcludes() const;
  // Take ownership of the list; return its pattern count.
  size_t SetAlternates(wxArrayString* list, bool releaseold);
  size_t SetExcludes(wxArrayString* list, bool releaseold);
  size_t AppendToExcludes(const wxString& pattern);

  bool IsExcludeOnly() const { return exclude_only; }
  bool IsCaseInsensitive() const { return case_insensitive; }
  bool UsesHttps() const { return https; }
  void SetCaseInsensitive(bool flag) { case_insensitive = flag; }
  void SetHttps(bool flag) { https = flag; }

 private:
  bool MatchesAny(const wxString& url, const wxArrayString* patterns) const;

  std::unique_ptr<wxArrayString> includes;
  bool exclude_only = true;
  std::unique_ptr<wxArrayString> excludes;
  bool case_insensitive = false;
  bool https = true;
};
