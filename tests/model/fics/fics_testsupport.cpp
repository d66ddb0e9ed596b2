/*
 * Starts five loopback servers, one each for ffn, ao3, fim, hpf and mmo, through a gtest global
 * environment, and points the VORLIX_*_BASE variables at them before the site base getters are
 * checked. Servers() gives tests the shared Sites while that environment is set up. The remaining
 * functions build fake site pages: most load an HTML fixture and fill its @NAME@ blanks, while
 * others generate chapter selectors, navigation lists and bodies for a given chapter and chapter
 * count. In generated pages the chapter ids are 50 plus the chapter number, or 70 plus it for the
 * AO3 "today" layout.
 */
#include "fics_testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "fics/fichosts.h"
#include "sites/ao3/ao3con.h"
#include "sites/ffn/ffnhost.h"
#include "sites/fim/fimhost.h"
#include "support/tempdir.h"

namespace fictest {

// Clears what all five servers have recorded, so a test sees only its own requests.
void Sites::ClearRequests() {
  for (vxtest::LoopbackServer* s : {&ffn, &ao3, &fim, &hpf, &mmo}) s->ClearRequests();
}

namespace {
// Created in SetUp and deleted and reset to null in TearDown. It is null outside that span.
Sites* sites = nullptr;

class SitesEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    sites = new Sites;
    // The last argument 1 overwrites any value already set. This must run before any site base
    // getter, because the bases are read only once.
    setenv("VORLIX_FFN_BASE", sites->ffn.BaseUrl().c_str(), 1);
    setenv("VORLIX_AO3_BASE", sites->ao3.BaseUrl().c_str(), 1);
    setenv("VORLIX_FIM_BASE", sites->fim.BaseUrl().c_str(), 1);
    setenv("VORLIX_HPF_BASE", sites->hpf.BaseUrl().c_str(), 1);
    setenv("VORLIX_MMO_BASE", sites->mmo.BaseUrl().c_str(), 1);
    // Bases are read once: every one must point at its server from now on.
    EXPECT_EQ(ffnsite::FFNBase(), wxString(sites->ffn.BaseUrl()));
    EXPECT_EQ(ao3con::AO3Base(), wxString(sites->ao3.BaseUrl()));
    EXPECT_EQ(fimsite::FIMBase(), wxString(sites->fim.BaseUrl()));
    EXPECT_EQ(ficsite::HPFBase(), wxString(sites->hpf.BaseUrl()));
    EXPECT_EQ(ficsite::MMOBase(), wxString(sites->mmo.BaseUrl()));
  }
  void TearDown() override {
    delete sites;
    sites = nullptr;
  }
};

// Registering through a namespace-scope initializer adds the environment before the tests run.
// gtest then owns and deletes the environment object.
const ::testing::Environment* const registered = ::testing::AddGlobalTestEnvironment(new SitesEnvironment);

// Each entry gets the value 50+i, " selected" only when i is the chapter, and the number i. For
// chapter 2 of 3 the values are 51, 52 and 53, with 52 marked.
wxString Options(unsigned chapter, unsigned count, const char* format) {
  wxString out;
  for (unsigned i = 1; i <= count; ++i) out << wxString::Format(format, 50 + i, i == chapter ? " selected" : "", i);
  return out;
}
}  // namespace

Sites& Servers() {
  (void)registered;
  // The result is valid only between the environment's SetUp and TearDown, because sites is null
  // outside them.
  return *sites;
}

wxString Fixture(const std::string& name) {
  // Fixtures live under "fics/" and are decoded as UTF-8.
  return wxString::FromUTF8(vxtest::ReadFileBytes(vxtest::FixturePath("fics/" + name)));
}

wxString Page(const std::string& name, const std::map<std::string, wxString>& blanks) {
  wxString page = Fixture(name);
  // Every "@KEY@" for a given key is replaced, and blanks not given stay in the page as written.
  for (const auto& b : blanks) page.Replace("@" + b.first + "@", b.second);
  return page;
}

std::string Bytes(const wxString& page) { return page.ToStdString(wxConvUTF8); }

wxString FFNChapter(unsigned chapter, unsigned count, bool complete) {
  wxString select;
  // One-chapter stories get no chapter selector, as on the live site.
  if (count > 1) {
    select = "<SELECT id=chap_select title=\"Chapter Navigation\" Name=chapter onChange=\"go(this)\">";
    for (unsigned i = 1; i <= count; ++i)
      select << wxString::Format("<option  value=%u%s>%u. Chapter %u", i, i == chapter ? " selected" : "", i, i);
    select << "</select>";
  }
  const wxString dates = "Updated: <span data-xutime='1242518400'>May 17, 2009</span> - Published: "
                         "<span data-xutime='1230768000'>Jan 1, 2009</span>" +
                         wxString(complete ? " - Status: Complete" : "");
  return Page("ffn_chapter.html", {{"CHAPTER", wxString::Format("%u", chapter)},
                                   {"SELECT", select},
                                   {"DATES", dates},
                                   {"TEXT", wxString::Format("<p>Text of chapter %u &amp; more.</p>", chapter)}});
}

wxString FFNChapterOf(unsigned id, unsigned chapter, unsigned count, bool complete) {
  wxString page = FFNChapter(chapter, count, complete);
  // Every occurrence of "1204" in the built page becomes id, wherever it stands.
  page.Replace("1204", wxString::Format("%u", id));
  return page;
}

namespace {
wxString AO3Nav(unsigned chapter, unsigned count) {
  // A single-chapter work has no navigation; for other counts, option values are 50+i and the
  // current chapter is selected.
  if (count <= 1) return wxString();
  wxString nav = "  <li class=\"chapter\" aria-haspopup=\"true\"><form method=\"get\" action=\"/works/5501/chapters\">"
                 "<select id=\"selected_id\" name=\"selected_id\">";
  for (unsigned i = 1; i <= count; ++i)
    nav << wxString::Format("<option %svalue=\"%u\">%u. Chapter %u</option>",
                            i == chapter ? "selected=\"selected\" " : "", 50 + i, i, i);
  nav << "</select></form></li>\n  <li><a href=\"/works/5501/navigate\">Chapter Index</a></li>";
  return nav;
}

wxString AO3Body(unsigned chapter, unsigned count) {
  // A single chapter uses the whole-work body; other counts get a chapter div numbered by the
  // chapter.
  if (count <= 1)
    return "<div class=\"userstuff\"><h3 class=\"landmark heading\" id=\"work\">Work Text:</h3>\n"
           "<p>The only chapter.</p>\n</div><!-- end cache -->";
  return wxString::Format(
      "<div class=\"chapter\" id=\"chapter-%u\"><div class=\"userstuff module\" role=\"article\">\n"
      "<h3 class=\"landmark heading\" id=\"work\">Chapter Text</h3>\n<p>Text of chapter %u.</p>\n</div><!--/main-->\n</div>",
      chapter, chapter);
}
}  // namespace

wxString AO3Work(unsigned count, const wxString& preface, const wxString& endnotes) {
  // The share link, pointing at work 5501 under the current AO3 base, appears only for one-chapter
  // works.
  const wxString share = count <= 1 ? "<a href=\"http://twitter.com/share\" class=\"twitter-share-button\" data-url=\"" +
                                          ao3con::AO3Base() + "/works/5501\" data-text=\"Night Watch\">Tweet</a>"
                                    : wxString();
  return Page("ao3_work.html", {{"NAV", AO3Nav(1, count)},
                                {"SHARE", share},
                                {"STATUS", "<dt class=\"status\">Updated:</dt><dd class=\"status\">2019-04-01</dd>"},
                                {"PREFACE", preface},
                                {"BODY", AO3Body(1, count)},
                                {"ENDNOTES", endnotes}});
}

wxString AO3Chapter(unsigned chapter, unsigned count) {
  // A later chapter page keeps only navigation and body; every other blank is emptied.
  return Page("ao3_work.html", {{"NAV", AO3Nav(chapter, count)},
                                {"SHARE", ""},
                                {"STATUS", ""},
                                {"PREFACE", ""},
                                {"BODY", AO3Body(chapter, count)},
                                {"ENDNOTES", ""}});
}

namespace {
wxString AO3NavToday(unsigned chapter, unsigned count) {
  if (count <= 1) return wxString();
  // The form posts to the current chapter's id, 70+chapter, and option i carries 70+i.
  wxString nav = wxString::Format(
      "    <li class=\"chapter entire\"><a href=\"/works/6601?view_full_work=true\">Entire Work</a></li>\n"
      "    <li class=\"chapter\"><noscript><a href=\"/works/6601/navigate\">Chapter Index</a></noscript>"
      "<button class=\"hidden\">Chapter Index</button>\n"
      "      <ul id=\"chapter_index\" class=\"expandable secondary hidden\">\n"
      "        <li>\n          <form action=\"/works/6601/chapters/%u\" accept-charset=\"UTF-8\" method=\"get\">\n"
      "            <p>\n              <select name=\"selected_id\" id=\"selected_id\">",
      70 + chapter);
  for (unsigned i = 1; i <= count; ++i)
    nav << wxString::Format("<option %svalue=\"%u\">%u. Lamp %u</option>\n",
                            i == chapter ? "selected=\"selected\" " : "", 70 + i, i, i);
  nav << "</select>\n              <span class=\"submit actions\"><input type=\"submit\" name=\"commit\" value=\"Go\" "
         "/>"
         "</span>\n            </p>\n</form>        </li>\n"
         "        <li><a href=\"/works/6601/navigate\">Full-Page Index</a></li>\n      </ul>\n    </li>";
  return nav;
}

wxString AO3BodyToday(unsigned chapter, unsigned count) {
  if (count <= 1)
    return "      <!--chapter content-->\n      <div id=\"chapters\" role=\"article\">\n"
           "          <h3 class=\"landmark heading\" id=\"work\">Work Text:</h3>\n"
           "          <div class=\"userstuff\"><p>The lamps were lit.</p></div>\n"
           "              </div>\n      <!--/chapter-->";
  // The heading links to chapter id 70+chapter, matching the navigation ids.
  return wxString::Format(
      "      <div id=\"chapters\">\n<div class=\"chapter\" id=\"chapter-%u\">\n"
      "  <div class=\"chapter preface group\">\n"
      "    <h3 class=\"title\"><a href=\"/works/6601/chapters/%u\">Chapter %u</a>: Lamp %u</h3>\n  </div>\n"
      "  <!--main content-->\n  <div class=\"userstuff module\" role=\"article\">\n"
      "    <h3 class=\"landmark heading\" id=\"work\">Chapter Text</h3>\n    <p>Text of chapter %u.</p>\n"
      "  </div>\n  <!--/main-->\n</div>\n      </div>",
      chapter, 70 + chapter, chapter, chapter, chapter);
}
}  // namespace

wxString AO3WorkToday(unsigned chapter, unsigned count, bool anonymous) {
  return Page("ao3_work_today.html",
              {{"NAV", AO3NavToday(chapter, count)},
               {"SHARE",
                "    <li class=\"share hidden\">\n"
                "      <a class=\" modal\" title=\"Share Work\" href=\"/works/6601/share\">Share</a>\n    </li>"},
               {"STATUS", count > 1 ? "<dt class=\"status\">Updated:</dt><dd class=\"status\">2015-05-01</dd>" : ""},
               {"CHAPTERS", wxString::Format("%u/%u", count, count)},
               {"BYLINE", anonymous ? "Anonymous" : "<a rel=\"author\" href=\"/users/wren/pseuds/wren\">wren</a>"},
               {"PREFACE", ""},
               {"BODY", AO3BodyToday(chapter, count)},
               {"ENDNOTES",
                "        <div class=\"afterword preface group\">\n"
                "<div id=\"work_endnotes\" class=\"end notes module\">\n"
                "  <h3 class=\"heading\">Notes:</h3>\n"
                "  <blockquote class=\"userstuff\"><p>Goodnight.</p></blockquote>\n</div>\n        </div>"}});
}

wxString AO3LoginToday() { return Fixture("ao3_login_today.html"); }

wxString MMOIndex(unsigned count) {
  wxString links;
  for (unsigned i = 1; i <= count; ++i)
    links << wxString::Format("<a href=\"/fanfic/c/drama/night-watch/1204/%u\">Chapter %u</a><br>", 50 + i, i);
  return Page("mmo_index.html", {{"MMOBASE", ficsite::MMOBase()}, {"CHAPTERS", links}});
}

wxString MMOChapter(unsigned chapter, unsigned count) {
  wxString form;
  if (count > 1)
    form = "<form method=\"get\" action=\"/fanfic/view_ch.php\"><select name=\"cid\">" +
           Options(chapter, count, "<option value=\"%u\"%s>Chapter %u</option>") + "</select></form>";
  return Page("mmo_chapter.html",
              {{"MMOBASE", ficsite::MMOBase()}, {"CID", wxString::Format("%u", 50 + chapter)}, {"FORM", form}});
}

wxString HPFIndex(unsigned count, bool redirects) {
  wxString links;
  for (unsigned i = 1; i <= count; ++i) {
    // With redirects, each chapter is an onclick option to an absolute viewstory2.php address with
    // "&i=1"; without them it is a relative ?chapterid= link.
    if (redirects)
      links << wxString::Format("<option onclick=\"location = '%s/viewstory2.php?chapterid=%u&i=1'\">%u</option>",
                                ficsite::HPFBase(), 50 + i, i);
    else
      links << wxString::Format("<a href=\"?chapterid=%u\">%u. Chapter %u</a><br>", 50 + i, i, i);
  }
  return Page("hpf_index.html", {{"COUNT", wxString::Format("%u", count)}, {"STATUS", "Completed"}, {"LINKS", links}});
}

wxString HPFChapter(unsigned chapter, unsigned count) {
  wxString form;
  if (count > 1)
    form = "<form style=\"margin:0\" enctype=\"multipart/form-data\" method=\"post\" action=\"\"><select>" +
           Options(chapter, count, "<option value=\"?chapterid=%u\"%s>%u. Chapter</option>") + "</select></form>";
  return Page("hpf_chapter.html", {{"FORM", form}, {"TEXT", wxString::Format("Text of chapter %u.<br />\n", chapter)}});
}

wxString FIMChapter(unsigned chapter, unsigned count) {
  wxString nav;
  if (count > 1) {
    nav = "<div class=\"button-group chapter-nav\"><ul class=\"chapters\">";
    for (unsigned i = 1; i <= count; ++i)
      nav << wxString::Format("<li class=\"%s\"><a href=\"/story/1042/%u/whole-story/ch\">%u</a></li>",
                              i == chapter ? "selected" : "", i, i);
    nav << "</ul></div>";
  }
  return Page("fim_chapter.html", {{"INDEX", wxString::Format("%u", chapter)}, {"NAV", nav}});
}

}  // namespace fictest

namespace fictest {
wxString FIMIndex() {
  // The story page comes from "fim/", not "fics/", and a comment box tagged with story 1042 is
  // placed before every "</body>".
  wxString page = wxString::FromUTF8(vxtest::ReadFileBytes(vxtest::FixturePath("fim/story_page.html")));
  page.Replace("</body>", "<div id=\"story_comments\" class=\"comment_content_box\" data-story=\"1042\"></div>\n</body>");
  return page;
}
}  // namespace fictest
