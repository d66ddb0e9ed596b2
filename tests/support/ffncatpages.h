#pragma once
// Catalogue pages as the FFN site serves them, built for the catalogue
// tests, and a driver that runs a catalogue download walk over them.
#include <wx/string.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class vxBaseObj;
class vxFFN_CatHolder;

namespace vxtest {
class LoopbackServer;
}

namespace ffncattest {

struct PageEntry {
  std::string link;   // href value
  std::string label;  // title (section pages) or link text (crossover lists)
  std::string count;  // as shown in parentheses
};

// A section page (crossover = false) or crossover section page.
std::string SectionPage(const std::string& heading, bool crossover, const std::vector<PageEntry>& entries);
// A crossover list page of one crossover holder.
std::string CrossListPage(const std::string& holder, const std::vector<PageEntry>& entries);
// A fixture page of tests/fixtures/ffn.
std::string Fixture(const std::string& name);
wxString FixtureW(const std::string& name);

// Pages by URL path ("/anime/", "/crossovers/anime/", a holder's link).
using PageMap = std::map<std::string, std::string>;

// The pages of a whole small catalogue: the anime section and crossover
// section and Naruto's list come from the fixtures; one crossover section
// has no holders; one holder's list page shows "No Crossovers".
PageMap CatalogueSite();
// CatalogueSite() with names as the site sends them, as HTML with "&amp;",
// "&quot;" and "&eacute;": the book categories "Say &quot;Hi&quot;",
// "Sin G&eacute;nero" and "Tom &amp; Jerry"; the book crossover section
// "Books &amp; Co" with the holders "Harry Potter" and "Tom &amp; Jerry",
// whose list holds the pairs with "Say &quot;Hi&quot;" and
// "Sin G&eacute;nero". Decoding "&eacute;" needs the entity table.
PageMap EntityNamesSite();

// Runs the download walk as the catalogue thread does. A page missing from
// the map, or showing "No Crossovers", is skipped as missing. With `old`,
// unchanged crossover lists are taken over from it. Returns false and the
// holder's error at the first failed step.
bool Download(vxFFN_CatHolder& holder, const PageMap& pages, vxFFN_CatHolder* old = nullptr,
              std::vector<std::string>* fetched = nullptr);

// The loopback server standing in for the FFN site in this process. The
// first call makes it the FFN base (VORLIX_FFN_BASE), so it must come
// before anything reads the base.
vxtest::LoopbackServer& FFNSite();
// Standing answers for every page of the map.
void ServePages(vxtest::LoopbackServer& server, const PageMap& pages);

// A complete catalogue built from CatalogueSite().
std::unique_ptr<vxFFN_CatHolder> BuildCatalogue();

}  // namespace ffncattest
