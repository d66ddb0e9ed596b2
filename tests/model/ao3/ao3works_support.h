#pragma once
// Shared pieces of the AO3 works tests: a small fandom catalogue installed
// as the program's AO3 catalogue, the works-listing fixture and its blurbs.
#include <wx/string.h>

#include <memory>
#include <vector>

#include "sites/ao3/ao3category.h"
#include "sites/catalog/gencatmanager.h"

namespace ao3worktest {

// Installs a catalogue of "Anime & Manga" (Naruto, Bleach, Kuroko's Basket,
// "Foo & Bar, Baz; Qux") and "Books & Literature" (Harry Potter - J. K. Rowling)
// as ao3_catdata::ao3_catmanager's current data, and removes it again.
class ScopedCatalogue {
 public:
  ScopedCatalogue();
  ~ScopedCatalogue();
  ScopedCatalogue(const ScopedCatalogue&) = delete;
  ScopedCatalogue& operator=(const ScopedCatalogue&) = delete;

  const vxGen_CatHolderPtr& Holder() const { return holder_; }
  // The fandom of that name; the test fails when it is missing.
  const vxAO3_Category* Fandom(const wxString& name) const;
  // A new download of the same fandoms is accepted and becomes the current
  // data; the catalogue held before is no longer held here.
  void AcceptNew();

 private:
  vxGen_CatHolderPtr holder_;
};

wxString Fixture(const char* name);
// The blurbs of a listing page, each from its title comment to the next
// blurb's opening or the end of the list.
std::vector<wxString> Blurbs(const wxString& page);
// works_p1.html (20 blurbs) with its heading's count text ("21 - 40 of
// 1,234 Works in") replaced and the works' ids first (above 1020), first + 1, ... in
// their title links; `empty` leaves the works list without blurbs.
wxString ListingPage(const wxString& heading, unsigned long first = 1001, bool empty = false);
// Replaces the first occurrence; the test fails when from is absent.
wxString ReplaceOnce(wxString text, const wxString& from, const wxString& to);

}  // namespace ao3worktest
