#pragma once
// Catalogue entries and listing entries for the FFN story record tests.
#include <wx/string.h>

#include <memory>
#include <string>
#include <vector>

class vxFFNSCategory;

namespace ffnitemtest {

// A category of a section page, with the catalogue's story count.
std::unique_ptr<vxFFNSCategory> Category(const std::string& name, const std::string& link, const std::string& count);
// The crossover pair "Naruto and Bleach Crossovers" (parts "Naruto", "Bleach").
std::unique_ptr<vxFFNSCategory> CrossCategory(const std::string& count);
// The entries of a listing page, cut as the page parser cuts them.
std::vector<wxString> Entries(const wxString& page);

}  // namespace ffnitemtest

#include "sites/ffn/ffncategory.h"
#include "sites/ffn/ffnsearch.h"
#include "support/resultdisplay.h"
#include "support/tempdir.h"

namespace ffnitemtest {

// A listing page with its count header (the text between the "<center"
// tag and "</center>") replaced; an empty header removes both of them.
wxString WithHeader(const wxString& page, const wxString& header);

// The result display of a run.
using Display = vxtest::ResultDisplay;

// An FFN search ready for a run's pipeline: empty filters, no result
// categories but the default one, results posted to `display`.
inline void PrepareSearch(vxFFNSearch& search, Display& display) { vxtest::PrepareSearchForRun(search, display); }

// Listing-page tests: a prepared search, the category "Naruto" and its
// first listing page.
class NarutoPageTest : public vxtest::TempDirTest {
 protected:
  void SetUp() override;
  Display display;
  vxFFNSearch search;
  std::unique_ptr<vxFFNSCategory> naruto;
  wxString page1;
};

}  // namespace ffnitemtest
