/*
 * Builds FFN catalogue pages, either as strings or from fixture files, and puts them into maps
 * from path to body. Download walks a vxFFN_CatHolder through its download steps from such a map,
 * with no network. FFNSite gives one shared loopback server and sets its base URL in the
 * environment, and ServePages serves a map on it. BuildCatalogue runs Download over CatalogueSite
 * and checks that the finished catalogue has its crossovers complete.
 */
#include "support/ffncatpages.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/recordio.h"
#include "core/utils.h"
#include "sites/ffn/ffncatholder.h"
#include "sites/ffn/ffnhost.h"
#include "support/loopback_server.h"
#include "support/tempdir.h"

namespace ffncattest {

namespace {

// This head and kFoot wrap every built page. The head's script text holds a gray count span, so
// one such span appears ahead of any list.
const char* const kHead =
    "<!DOCTYPE html><html><head>\n<meta charset=\"utf-8\">\n<title>FanFiction</title>\n"
    "<script src=\"/static/scripts/jquery.min.js\"></script>\n"
    "<script>var x = '<span class=\\'gray\\'>(1)</span>';</script>\n</head>\n<body class=xcontrast_outer>\n"
    "<div id=top><div class=menulink><a href=\"/\" title=\"Home\">Home</a></div>\n"
    "<form name=myform action=\"/search/\" method=get><input type=text name=keywords></form></div>\n"
    "<div style='width:100%;' class=xcontrast_outer id=content_parent>\n"
    "<div id=content_wrapper><div id=content_wrapper_inner>\n";
const char* const kFoot =
    "</div></div></div>\n<div id=p_footer class=maxwidth style='text-align:center;'>"
    "<a href=\"/support/\">Help</a></div>\n</body></html>\n";

}  // namespace

std::string SectionPage(const std::string& heading, bool crossover, const std::vector<PageEntry>& entries) {
  std::string page = kHead;
  page += std::string("<table class=lc><tr><td><img src='/static/fcon/") +
          (crossover ? "arrow-switch.png" : "script.png") + "' width=16 height=16 align=absmiddle> " + heading +
          " <hr size=1 noshade>\n";
  // Crossover sections and plain sections differ only in the icon and in the trailing semicolon of
  // the column style.
  const std::string column = crossover ? "<TD VALIGN=TOP style='line-height:150%'>"
                                       : "<TD VALIGN=TOP style='line-height:150%;'>";
  page += "<div id=list_output><TABLE WIDTH='100%'><TR>" + column + "\n";
  for (const PageEntry& e : entries)
    page += "<div><a href=\"" + e.link + "\" title=\"" + e.label + "\">" + e.label + "</a> <span class='gray'>(" +
            e.count + ")</span></div>\n";
  page += "</TD></TR></TABLE></div>\n";
  return page + kFoot;
}

std::string CrossListPage(const std::string& holder, const std::vector<PageEntry>& entries) {
  std::string page = kHead;
  page += "<table class=lc><tr><td><img src='/static/fcon/arrow-switch.png' width=16 height=16> " + holder +
          " Crossovers<hr size=1 noshade>\n";
  page += "<div id=list_output><TABLE WIDTH='100%'><TR><TD VALIGN=TOP style='line-height:150%'>\n";
  // Unlike the section entries, crossover list links carry no title attribute.
  for (const PageEntry& e : entries)
    page += "<div><a href=\"" + e.link + "\">" + e.label + "</a> <span class='gray'>(" + e.count +
            ")</span></div>\n";
  page += "</TD></TR></TABLE></div>\n";
  return page + kFoot;
}

std::string Fixture(const std::string& name) {
  std::string bytes = vxtest::ReadFileBytes(vxtest::FixturePath("ffn/" + name));
  // A missing or empty fixture fails the test, naming the file, but the empty string is still
  // returned.
  EXPECT_FALSE(bytes.empty()) << name;
  return bytes;
}

wxString FixtureW(const std::string& name) { return wxString::FromUTF8(Fixture(name)); }

PageMap CatalogueSite() {
  PageMap pages;
  const char* const words[] = {"anime", "book", "cartoon", "comic", "game", "misc", "movie", "play", "tv"};
  const char* const headings[] = {"Anime/Manga", "Books", "Cartoons", "Comics", "Games",
                                  "Misc",        "Movies", "Plays/Musicals", "TV Shows"};
  for (int s = 0; s < 9; ++s) {
    const std::string w = words[s];
    // The anime and movie sections come from fixtures. Each of the other seven has two built
    // entries, listed Zeta before Alpha, with counts "12" and "1,001", so a thousands comma is
    // included.
    if (w == "anime")
      pages["/anime/"] = Fixture("section_anime.html");
    else if (w == "movie")
      pages["/movie/"] = Fixture("section_movie.html");
    else
      pages["/" + w + "/"] = SectionPage(headings[s], false,
                                         {{"/" + w + "/Zeta-" + w + "/", "Zeta " + w, "12"},
                                          {"/" + w + "/Alpha-" + w + "/", "Alpha " + w, "1,001"}});
  }
  pages["/crossovers/anime/"] = Fixture("crosssection_anime.html");
  pages["/crossovers/book/"] =
      SectionPage("Books", true, {{"/crossovers/Harry-Potter/224/", "Harry Potter", "98"}});
  // The cartoon crossover section is left with no entries at all.
  pages["/crossovers/cartoon/"] = SectionPage("Cartoons", true, {});
  for (int s = 3; s < 9; ++s) {
    const std::string w = words[s];
    // From comic onward, each crossover section has one entry whose id is 5000 plus the section's
    // index. For example, comic gives /crossovers/Only-comic/5003/, and its list has one link to
    // Naruto.
    const std::string id = std::to_string(5000 + s);
    pages["/crossovers/" + w + "/"] =
        SectionPage(headings[s], true,
                    {{"/crossovers/Only-" + w + "/" + id + "/", "Only " + w, "3"}});
    pages["/crossovers/Only-" + w + "/" + id + "/"] =
        CrossListPage("Only " + w, {{"/Only_" + w + "_and_Naruto_Crossovers/" + id + "/1402/", "Naruto", "3"}});
  }
  pages["/crossovers/Naruto/1402/"] = Fixture("crosslist_naruto.html");
  pages["/crossovers/Bleach/1630/"] =
      CrossListPage("Bleach", {{"/Naruto_and_Bleach_Crossovers/1402/1630/", "Naruto", "2,345"}});
  // Lowercase naruto has id 1999, so it stays a separate holder from Naruto with id 1402.
  pages["/crossovers/naruto/1999/"] =
      CrossListPage("naruto", {{"/naruto_and_Harry_Potter_Crossovers/1999/224/", "Harry Potter", "5"}});
  pages["/crossovers/Say-Hi-Club/2100/"] = Fixture("crosslist_nocrossovers.html");
  pages["/crossovers/Harry-Potter/224/"] =
      CrossListPage("Harry Potter", {{"/Harry_Potter_and_Naruto_Crossovers/224/1402/", "Naruto", "1,050"},
                                     {"/Harry_Potter_and_naruto_Crossovers/224/1999/", "naruto", "5"}});
  return pages;
}

PageMap EntityNamesSite() {
  PageMap pages = CatalogueSite();
  // These names are written with HTML entities (&amp;, &eacute;, &quot;), so the parsed names must
  // come out decoded.
  pages["/book/"] = SectionPage("Books", false,
                                {{"/book/Tom-Jerry/", "Tom &amp; Jerry", "5"},
                                 {"/book/Sin-Genero/", "Sin G&eacute;nero", "7"},
                                 {"/book/Say-Hi/", "Say &quot;Hi&quot;", "9"}});
  pages["/crossovers/book/"] = SectionPage("Books &amp; Co", true,
                                           {{"/crossovers/Harry-Potter/224/", "Harry Potter", "98"},
                                            {"/crossovers/Tom-Jerry/300/", "Tom &amp; Jerry", "120"}});
  pages["/crossovers/Tom-Jerry/300/"] =
      CrossListPage("Tom &amp; Jerry", {{"/Tom_Jerry_and_Sin_Genero_Crossovers/300/301/", "Sin G&eacute;nero", "3"},
                                        {"/Tom_Jerry_and_Say_Hi_Crossovers/300/302/", "Say &quot;Hi&quot;", "2"}});
  return pages;
}

namespace {
// Fetches the page of the current step from the map and hands it over.
bool FetchStep(vxFFN_CatHolder& holder, const PageMap& pages, std::vector<std::string>* fetched) {
  const wxString base = ffnsite::FFNBase();
  const wxString url = holder.GetUrl_atIndex();
  // Every step's URL must lie under the FFN base; the rest of the URL is the map key.
  EXPECT_TRUE(url.StartsWith(base)) << url;
  const std::string path = url.Mid(base.length()).ToStdString(wxConvUTF8);
  if (fetched != nullptr) fetched->push_back(path);
  auto it = pages.find(path);
  // A page counts as missing when it is not in the map, or when its text says there are no
  // crossovers.
  const bool missing =
      it == pages.end() ||
      it->second.find("No Crossovers<hr size=1 noshade>There are currently no crossovers submitted") !=
          std::string::npos;
  // In phase 2 a missing page becomes an empty list. In any other phase it fails the step, and the
  // check on missing keeps the map lookup from being read past its end.
  if (missing && holder.GetPhase() == 2) return holder.MakeEmptyList_atIndex();
  return !missing && holder.MakeCollection_atIndex(wxString::FromUTF8(it->second));
}
}  // namespace

bool Download(vxFFN_CatHolder& holder, const PageMap& pages, vxFFN_CatHolder* old,
              std::vector<std::string>* fetched) {
  holder.ResetIndex();
  while (holder.NextIndex()) {
    // In phase 2, with an old catalogue given, an entry that needs no update is copied from the
    // old one instead of fetched. A failed copy or insert ends the walk.
    if (holder.GetPhase() == 2 && old != nullptr && !holder.DoUpdateAtIndex()) {
      vxFFNCatCollection* copy = old->CopyCrossover(holder.GetSectionIndex(), holder.NameForIndex());
      if (copy == nullptr || !holder.InsertCollection_atIndex(copy)) return false;
    } else if (!FetchStep(holder, pages, fetched)) {
      return false;
    }
    // When the download index reaches 17, the old catalogue's update check runs if there is an old
    // catalogue, and then the empty crossover category is made.
    if (holder.GetDownloadIndex() == 17) {
      if (old != nullptr) holder.CheckForUpdating(old);
      if (!holder.MakeEmptyCrossCat()) return false;
    }
  }
  // The walk only succeeds when the holder's index has ended at -2.
  return holder.GetDownloadIndex() == -2;
}

vxtest::LoopbackServer& FFNSite() {
  // The server is made once, on first call, and lives for the whole process. Its base URL is put
  // into VORLIX_FFN_BASE, overwriting any earlier value.
  static vxtest::LoopbackServer* server = [] {
    auto* made = new vxtest::LoopbackServer();
    ::setenv("VORLIX_FFN_BASE", made->BaseUrl().c_str(), 1);
    return made;
  }();
  return *server;
}

void ServePages(vxtest::LoopbackServer& server, const PageMap& pages) {
  // Each path in the map is served with its body.
  for (const auto& [path, body] : pages) server.ServeBody(path, body);
}

std::unique_ptr<vxFFN_CatHolder> BuildCatalogue() {
  auto holder = std::make_unique<vxFFN_CatHolder>();
  // The catalogue is built from the map without an old catalogue, and no paths are recorded.
  EXPECT_TRUE(Download(*holder, CatalogueSite())) << holder->GetError();
  EXPECT_TRUE(holder->CrossIsComplete());
  return holder;
}

}  // namespace ffncattest
