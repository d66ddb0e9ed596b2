/*
 * Builds the small fandom catalogue and the rewritten listing pages that the AO3 works tests
 * share. ScopedCatalogue loads the test entities and registers the section types. It then installs
 * a fresh catalogue manager as ao3_catdata::ao3_catmanager and fills it through AcceptNew; its
 * destructor drops that manager, so the catalogue exists only while the object lives. Fixture
 * reads a file from the ao3 fixture folder as UTF-8, and Blurbs cuts a listing page into per-work
 * pieces. ListingPage rewrites works_p1.html through ReplaceOnce, which fails the test whenever
 * the text it should replace is absent.
 */
#include "ao3works_support.h"

#include <gtest/gtest.h>

#include "core/stringparser.h"
#include "sites/ao3/ao3catdata.h"
#include "support/ao3catpages.h"
#include "support/tempdir.h"

namespace ao3worktest {

ScopedCatalogue::ScopedCatalogue() {
  ao3cattest::LoadEntities();
  ao3_catdata::RegisterSectionTypes();
  // The manager must exist before AcceptNew, which asks it for a new holder to fill.
  ao3_catdata::ao3_catmanager = std::make_shared<vxGenCatManager>(ao3_catdata::aname, ao3_catdata::holder_name);
  AcceptNew();
}

void ScopedCatalogue::AcceptNew() {
  // StartNew hands out an empty holder; NewDone then makes it the manager's current data, so both
  // sections are added before that call.
  holder_ = ao3_catdata::ao3_catmanager->StartNew();
  ASSERT_TRUE(holder_);
  std::unique_ptr<vxGenSection> anime =
      ao3cattest::SectionOf("Anime & Manga", {"Naruto", "Bleach", "Kuroko's Basket", "Foo &amp; Bar, Baz; Qux"});
  std::unique_ptr<vxGenSection> books = ao3cattest::SectionOf("Books & Literature", {"Harry Potter - J. K. Rowling"});
  EXPECT_TRUE(holder_->AddSection(anime));
  EXPECT_TRUE(holder_->AddSection(books));
  EXPECT_TRUE(ao3_catdata::ao3_catmanager->NewDone());
}

ScopedCatalogue::~ScopedCatalogue() { ao3_catdata::ao3_catmanager.reset(); }

const vxAO3_Category* ScopedCatalogue::Fandom(const wxString& name) const {
  for (unsigned s = 0; s < holder_->SCount(); ++s) {
    vxGenSection* section = holder_->SectionAt(s);
    const int n = section->FindByName(name);
    // FindByName returns -1 when the name is absent, and the first section holding the name wins.
    if (n >= 0) return dynamic_cast<const vxAO3_Category*>(section->ItemAtIndex(static_cast<unsigned long>(n)));
  }
  ADD_FAILURE() << "no fandom " << name;
  return nullptr;
}

wxString Fixture(const char* name) {
  return wxString::FromUTF8(vxtest::ReadFileBytes(vxtest::FixturePath(std::string("ao3/") + name)));
}

std::vector<wxString> Blurbs(const wxString& page) {
  std::vector<wxString> blurbs;
  vxStringParser scan(page, false);
  // Skipping the header first keeps the title-comment search from matching anything above the
  // works list.
  scan.MovePast("<!-- END header -->");
  wxString blurb;
  while (scan.MovePast("<!--title, author, fandom-->") &&
         scan.GetMovePastPair("<li class=\"work blurb group\" ", "</ol>", blurb))
    blurbs.push_back(blurb);
  return blurbs;
}

wxString ListingPage(const wxString& heading, unsigned long first, bool empty) {
  wxString page = ReplaceOnce(Fixture("works_p1.html"), "21 - 40 of 1,234 Works in", heading);
  if (empty) {
    const size_t from = page.find("<ol class=\"work index group\">");
    const size_t to = page.find("</ol>", from);
    EXPECT_NE(to, wxString::npos);
    // Everything between the list's opening tag and its closing tag is cut out, leaving an empty
    // works list.
    page = page.substr(0, from) + "<ol class=\"work index group\">\n" + page.substr(to);
    return page;
  }
  // The fixture's twenty title links run from /works/1001 to /works/1020, and each is renumbered
  // once in order, so first = 5000 gives 5000 to 5019.
  for (unsigned long n = 0; n < 20; ++n)
    page = ReplaceOnce(page, wxString::Format("<a href=\"/works/%lu\">", 1001 + n),
                       wxString::Format("<a href=\"/works/%lu\">", first + n));
  return page;
}

wxString ReplaceOnce(wxString text, const wxString& from, const wxString& to) {
  EXPECT_NE(text.find(from), wxString::npos) << from;
  text.Replace(from, to, false);
  return text;
}

}  // namespace ao3worktest
