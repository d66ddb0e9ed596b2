#pragma once
// Shared pieces of the AO3 catalogue tests: the media-page fixtures, small
// pages and sections built from fandom names, whole catalogues, and the
// loopback server standing in for the site.
#include <wx/string.h>

#include <memory>
#include <string>
#include <vector>

#include "sites/ao3/ao3category.h"
#include "sites/catalog/gencatmanager.h"

namespace vxtest {
class LoopbackServer;
}

namespace ao3cattest {

// The loopback server standing in for AO3 in this process. The first call
// makes it the AO3 base (VORLIX_AO3_BASE), so it must come before anything
// reads the base.
vxtest::LoopbackServer& AO3Site();

// Loads the program's entity table once, as start-up does.
void LoadEntities();
// The fixture page of a media section ("anime", "books", ...), as text.
wxString MediaFixture(const std::string& name);
// The fixture file names of the 11 media pages in list order.
const std::vector<std::string>& MediaFixtureNames();
// A minimal media page listing these fandoms (href "/tags/<name>/works").
wxString PageOf(const std::vector<wxString>& fandoms);
// A section parsed from PageOf(fandoms); the test fails when it does not parse.
std::unique_ptr<vxGenSection> SectionOf(const wxString& name, const std::vector<wxString>& fandoms);
// A catalogue of the 11 media fixtures, sections in list order.
vxGen_CatHolderPtr FixtureCatalogue();

}  // namespace ao3cattest
