#pragma once
// A small filter type that only the tests know: it passes items whose name
// contains its word. Its type id is "TestWordFilter". Only its record and
// text form are used here, so it matches nothing.
#include "filters/basefilter.h"
#include "filters/makefilter.h"

namespace vxtest {

class WordFilter : public vxBaseFilter {
 public:
  static const wxString TypeId;

  wxString GetTypeID() const override { return TypeId; }
  bool AddRestToFile(wxTextFile* file) const override;
  bool ReadRestFromFile(vxFileReader* reader) override;
  bool IsEmpty() const override { return word.empty(); }
  bool FromString(const wxString& text) override;
  wxString ToString() const override { return word; }
  wxString GetTypeDescription() const override { return "Passes items named with a word."; }
  vxBaseFilter* GenCopy() const override;
  bool CoreMatch(const vxBasePD*) const override { return false; }
  unsigned ExtraLines() const override { return 1; }

 private:
  wxString word;
};

// Makes a WordFilter with this name and word.
WordFilter* NewWordFilter(const wxString& name, const wxString& word = "w");

// Lets MakeFilter make "TestWordFilter" while it lives.
class WordFilterType {
 public:
  WordFilterType();
  ~WordFilterType();
  WordFilterType(const WordFilterType&) = delete;
  WordFilterType& operator=(const WordFilterType&) = delete;

 private:
  vxExtraFilterMaker previous_;
};

}  // namespace vxtest
