/*
 * Implements the test-only WordFilter, whose whole state is one word kept as a single escaped
 * record line. NewWordFilter builds a named WordFilter, and WordFilterType installs MakeTestFilter
 * as the factory's extra maker, restoring the earlier maker when it is destroyed.
 */
#include "basefilter_testfilter.h"

#include <wx/textfile.h>

#include "core/baseobj.h"
#include "core/recordio.h"

namespace vxtest {

const wxString WordFilter::TypeId = "TestWordFilter";

bool WordFilter::AddRestToFile(wxTextFile* file) const {
  file->AddLine(EscapeNL(word, IO_DELIMS));
  return true;
}

bool WordFilter::ReadRestFromFile(vxFileReader* reader) {
  wxString line;
  if (!reader->ReadUnEsc(line, "WordFilter::ReadRestFromFile")) return false;
  // A word read back with a blank in it is refused through the reader's error.
  if (line.Contains(" ")) return reader->BuildError("The word has a blank!");
  FromString(line);
  return true;
}

bool WordFilter::FromString(const wxString& text) {
  word = text;
  return IsValid();
}

vxBaseFilter* WordFilter::GenCopy() const {
  auto* copy = new WordFilter();
  CopyOver(copy);
  copy->word = word;
  return copy;
}

WordFilter* NewWordFilter(const wxString& name, const wxString& word) {
  auto* filter = new WordFilter();
  filter->SetName(name);
  filter->FromString(word);
  return filter;
}

namespace {
vxBaseFilter* MakeTestFilter(const wxString& typeId) {
  return typeId == WordFilter::TypeId ? new WordFilter() : nullptr;
}
}  // namespace

// previous_ holds the maker that was there before, so nested instances restore in reverse order.
WordFilterType::WordFilterType() : previous_(SetExtraFilterMaker(&MakeTestFilter)) {}
WordFilterType::~WordFilterType() { SetExtraFilterMaker(previous_); }

}  // namespace vxtest
