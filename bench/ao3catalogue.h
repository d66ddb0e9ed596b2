/*
 * Sets up the program's global AO3 catalogue manager for a benchmark and drops it again at
 * destruction. The constructor registers section types and replaces ao3_catdata::ao3_catmanager
 * with a new manager. It then optionally parses a "Books & Literature" section of numbered
 * fandoms, parses four fixed fandoms into "Anime & Manga", finishes the catalogue and looks up
 * Naruto. Holder() reads the global manager on every call, and copies are deleted so the reset
 * happens once.
 */
#pragma once
// The program's AO3 catalogue for the page benchmarks.
#include <memory>

#include <wx/string.h>

#include "sites/ao3/ao3catdata.h"
#include "sites/ao3/ao3category.h"

// The program's AO3 catalogue, holding the fandoms the fixture links to,
// after a section of `others` fandoms more (the site's catalogue holds tens
// of thousands); removed again when the benchmark ends.
class BenchCatalogue {
 public:
  explicit BenchCatalogue(int others = 0) {
    ao3_catdata::RegisterSectionTypes();
    ao3_catdata::ao3_catmanager = std::make_shared<vxGenCatManager>(ao3_catdata::aname, ao3_catdata::holder_name);
    vxGen_CatHolderPtr holder = ao3_catdata::ao3_catmanager->StartNew();
    if (others > 0) {
      wxString books = "<html><body><ol class=\"alphabet fandom index group \">\n";
      for (int n = 0; n < others; ++n)
        books << "<li><a class=\"tag\" href=\"/tags/Book " << n << "/works\">Book " << n << "</a> (12)</li>\n";
      books << "</ol><!-- BEGIN footer --><h3 class=\"landmark heading\">Footer</h3></body></html>";
      std::unique_ptr<vxGenSection> section = std::make_unique<vxAO3Section>("Books & Literature");
      // On failure the constructor returns early with ok_ still false and NewDone never called, so
      // Ok() reports it.
      if (!section->ParsePage(books) || !holder->AddSection(section)) return;
    }
    wxString page = "<html><body><ol class=\"alphabet fandom index group \">\n";
    for (const char* name : {"Bleach", "Harry Potter - J. K. Rowling", "Kuroko's Basket", "Naruto"})
      page << "<li><a class=\"tag\" href=\"/tags/" << name << "/works\">" << name << "</a> (1,234)</li>\n";
    page << "</ol><!-- BEGIN footer --><h3 class=\"landmark heading\">Footer</h3></body></html>";
    std::unique_ptr<vxGenSection> section = std::make_unique<vxAO3Section>("Anime & Manga");
    // The && chain stops at the first failure, so NewDone runs only after both sections were
    // added.
    ok_ = section->ParsePage(page) && holder->AddSection(section) && ao3_catdata::ao3_catmanager->NewDone();
    // The lookup key is section and fandom joined by ';'. A result that is not a vxAO3_Category
    // casts to null, which Ok() also treats as failure.
    if (ok_) naruto_ = dynamic_cast<const vxAO3_Category*>(ao3_catdata::ao3_catmanager->GetData()->FindCatFromFinder(
                 "Anime & Manga;Naruto"));
  }
  // Resetting the shared pointer clears the global for all code, not just this object.
  ~BenchCatalogue() { ao3_catdata::ao3_catmanager.reset(); }
  BenchCatalogue(const BenchCatalogue&) = delete;
  BenchCatalogue& operator=(const BenchCatalogue&) = delete;

  vxGen_CatHolderPtr Holder() const { return ao3_catdata::ao3_catmanager->GetData(); }
  const vxAO3_Category* Naruto() const { return naruto_; }
  bool Ok() const { return ok_ && naruto_; }

 private:
  bool ok_ = false;
  const vxAO3_Category* naruto_ = nullptr;
};
