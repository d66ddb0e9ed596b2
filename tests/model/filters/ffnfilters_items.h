#pragma once
// Items for the filter tests: a plain fetched item (no story values) and a
// generic story whose values the test sets directly.
#include <wx/datetime.h>

#include "core/genericfanfic.h"
#include "core/urlbase.h"

namespace vxtest {

// Nothing but a name and a URL, like a search-engine hit.
class PlainItem : public vxBasePD {
 public:
  explicit PlainItem(const wxString& link) { url = link; }
  wxString GetTypeID() const override { return "TestPlainItem"; }
  bool AddRestToFile(wxTextFile*) const override { return true; }
  bool ReadRestFromFile(vxFileReader*) override { return true; }
  wxString ToText() const override { return name; }
  wxString ToDisplayHTML() const override { return name; }
  bool LoadValues(vxSkeletonParser*) const override { return true; }
  void ProcessDescription() override {}
};

// A story of no particular site.
class GenericStory : public vxGenericFanfic2 {
 public:
  GenericStory& Author(const wxString& text) {
    author_name = text;
    return *this;
  }
  GenericStory& Url(const wxString& text) {
    url = text;
    return *this;
  }
  GenericStory& Words(unsigned long count) {
    word_count = count;
    return *this;
  }
  GenericStory& Complete(bool flag) {
    completed = flag;
    return *this;
  }
  GenericStory& Updated(const wxDateTime& date) {
    updated = date;
    return *this;
  }

  wxString GetTypeID() const override { return "TestGenericStory"; }
  bool AddRestToFile(wxTextFile*) const override { return true; }
  bool ReadRestFromFile(vxFileReader*) override { return true; }
  wxString ToText() const override { return name; }
  wxString ToDisplayHTML() const override { return name; }
  bool LoadValues(vxSkeletonParser*) const override { return true; }
  void ProcessDescription() override {}
  wxString MakeAuthorUrl() const override { return wxString(); }
  vxFicExtract* MakeExtract() const override { return nullptr; }
  bool LoadIntoExtract(vxFicExtract*) const override { return false; }
};

}  // namespace vxtest
