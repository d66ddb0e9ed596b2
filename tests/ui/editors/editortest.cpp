/*
 * Serves as the base fixture for the editor tests. SetUp lists every built filter type plus
 * kUnbuiltType, and tests add filters to map_ before OpenHost shows an EditorHost on map_ and
 * types_. TearDown destroys the frame and waits for it to go before the temp directory is removed.
 * Helpers select a filter in the editor's list by name, return the editor shown for the selection
 * and write map_ to a file to read back its bytes.
 */
#include "editortest.h"

#include <wx/listctrl.h>

#include "editors/ui/basefiltereditor.h"
#include "editors/ui/filtermapeditor.h"
#include "editors/ui/filterpickers.h"
#include "filters/basefilter.h"
#include "filters/makefilter.h"
#include "filters/valuefilters.h"
#include "support/guiwait.h"
#include "support/recordfile.h"

namespace vxtest {

const std::vector<const char*> kBuiltTypes = {
    "UrlFilter",      "ExprFilter",      "AuthorFilter",      "CharacterFilter",
    "CategoryFilter", "WordCountFilter", "FFNTagFilter",      "CompletedFilter",
    "LanguageFilter", "FFNRatingFilter", "UpdatedDateFilter", "PublishedDateFilter",
    "FimThumbsFilter", "FIMGenreFilter", "FIMCharacterFilter", "FimRatingFilter",
    "FFNFavsFilter", "FimThumbPercentFilter", "FIMShortDescFilter", "FIMDualDescFilter",
    "PairFilterSingle", "PairFilterList", "PairFilterMultiple", "AO3RatingFilter",
    "AO3OrientationFilter", "AO3WarnFilter", "AO3FandomFilter", "AO3PairFilter", "ExtraTagFilter",
    "AO3KudoCountFilter"};
const char* const kUnbuiltType = "NoSuchFilter";

void EditorTest::SetUp() {
  TempDirTest::SetUp();
  for (const char* type : kBuiltTypes) types_.Add(type);
  types_.Add(kUnbuiltType);
}

void EditorTest::TearDown() {
  if (host_) {
    host_->Destroy();
    WaitFor([&] { return !host_; });
  }
  TempDirTest::TearDown();
}

// Returns null when MakeFilter gives nothing for the type or the map refuses the filter, which is
// then deleted. On success the filter stays in map_ and the pointer is returned. An empty text
// leaves the filter as MakeFilter made it.
vxBaseFilter* EditorTest::AddFilter(const wxString& type, const wxString& name,
                                    const wxString& text) {
  vxBaseFilter* filter = MakeFilter(type, name);
  if (!filter) return nullptr;
  if (!text.empty()) filter->FromString(text);
  size_t at = 0;
  if (!map_.AddFilter(filter, at)) {
    delete filter;
    return nullptr;
  }
  return filter;
}

void EditorTest::AddWordCount(const wxString& name, unsigned min, unsigned max) {
  auto* filter = new vxWordCountFilter();
  filter->SetName(name);
  // The ASSERTs stop the test if SetValues rejects the range or the map refuses the filter.
  ASSERT_TRUE(filter->SetValues(min, max));
  size_t at = 0;
  ASSERT_TRUE(map_.AddFilter(filter, at));
}

EditorHost* EditorTest::OpenHost(bool withCategories) {
  (void)withCategories;
  host_ = new EditorHost(&map_, &types_, nullptr);
  // PumpEvents lets the new frame finish showing before tests touch its editors.
  PumpEvents();
  return host_;
}

vxBaseFilterEditor* EditorTest::Shown() const { return Editor()->GetEditor(); }

void EditorTest::Pick(const wxString& name) {
  vxFilterPicker2* list = Editor()->GetList();
  // FindItem from -1 searches the whole list for the exact label. A missing name fails the test
  // and prints that name.
  long line = list->FindItem(-1, name);
  ASSERT_GE(line, 0) << name.utf8_string();
  SelectLine(list, line);
}

std::string EditorTest::MapBytes(const std::string& file) {
  EXPECT_TRUE(WriteRecord(map_, file));
  // WriteRecord writes map_ under the temp directory, and the helper returns the file's bytes.
  return ReadFileBytes(TempPath() + "/" + file);
}

}  // namespace vxtest
