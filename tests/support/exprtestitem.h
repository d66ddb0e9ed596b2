#pragma once
// A minimal result item for tests and benchmarks of expressions, filters and
// categories (header only, so that the benchmarks can use it too).
#include "core/urlbase.h"

namespace vxtest {

// An item with a title and a description and nothing else.
class TestItem : public vxBasePD {
 public:
  TestItem(const wxString& title, const wxString& text) {
    SetName(title);
    SetDescription(text);
  }
  wxString GetTypeID() const override { return "TestItem"; }
  bool AddRestToFile(wxTextFile*) const override { return true; }
  bool ReadRestFromFile(vxFileReader*) override { return true; }
  wxString ToText() const override { return GetName(); }
  wxString ToDisplayHTML() const override { return GetName(); }
  bool LoadValues(vxSkeletonParser*) const override { return true; }
  void ProcessDescription() override {}
};

}  // namespace vxtest
