/*
 * Builds the data of the AO3 catalogue tests: one process-wide loopback server whose address is
 * exported as VORLIX_AO3_BASE, the entity table loaded once, fixture pages read from disk, and
 * small media pages made from fandom names and parsed into sections. FixtureCatalogue loads the
 * entities first, then parses each media fixture into a vxAO3Section and adds them to one holder
 * in list order.
 */
#include "support/ao3catpages.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/htmlparse.h"
#include "sites/ao3/ao3catdata.h"
#include "support/loopback_server.h"
#include "support/tempdir.h"

namespace ao3cattest {

vxtest::LoopbackServer& AO3Site() {
  // Made on the first call and never deleted, so it lives to the process end; the variable is set,
  // overwriting any earlier value, before the server is returned.
  static vxtest::LoopbackServer* server = [] {
    auto* made = new vxtest::LoopbackServer();
    ::setenv("VORLIX_AO3_BASE", made->BaseUrl().c_str(), 1);
    return made;
  }();
  return *server;
}

void LoadEntities() {
  // Set only after both asserts pass; a failed ASSERT returns early, so a later call tries again.
  static bool loaded = false;
  if (loaded) return;
  vxtest::ScopedTempDir dir;
  ASSERT_TRUE(vxtest::CopyDataFile("html_entities.dat"));
  ASSERT_TRUE(htmlparse::LoadEntities());
  loaded = true;
}

wxString MediaFixture(const std::string& name) {
  return wxString::FromUTF8(vxtest::ReadFileBytes(vxtest::FixturePath("ao3/" + name + ".html")));
}

const std::vector<std::string>& MediaFixtureNames() {
  static const std::vector<std::string> names = {"anime", "books", "cartoons", "celebrities", "movies", "music",
                                                 "other", "theater", "tv",     "games",       "uncategorized"};
  return names;
}

wxString PageOf(const std::vector<wxString>& fandoms) {
  wxString page = "<html><head><title>t</title></head><body><ol class=\"alphabet fandom index group \">\n";
  // Each fandom is listed with a count of 5, and its name goes into the href and link text as
  // given.
  for (const wxString& f : fandoms) page += "<li><a class=\"tag\" href=\"/tags/" + f + "/works\">" + f + "</a> (5)</li>\n";
  page += "</ol><!-- BEGIN footer --><h3 class=\"landmark heading\">Footer</h3></body></html>";
  return page;
}

std::unique_ptr<vxGenSection> SectionOf(const wxString& name, const std::vector<wxString>& fandoms) {
  auto section = std::make_unique<vxAO3Section>(name);
  EXPECT_TRUE(section->ParsePage(PageOf(fandoms))) << section->GetErr();
  return section;
}

vxGen_CatHolderPtr FixtureCatalogue() {
  LoadEntities();
  auto holder = std::make_shared<vxGen_CatHolder>();
  holder->SetName(ao3_catdata::holder_name);
  // Index k pairs media_names[k] with MediaFixtureNames()[k], so both lists must keep the same
  // order.
  for (unsigned k = 0; k < ao3_catdata::media_count; ++k) {
    std::unique_ptr<vxGenSection> section = std::make_unique<vxAO3Section>(ao3_catdata::media_names[k]);
    EXPECT_TRUE(section->ParsePage(MediaFixture(MediaFixtureNames()[k]))) << section->GetErr();
    EXPECT_TRUE(holder->AddSection(section));
  }
  return holder;
}

}  // namespace ao3cattest
