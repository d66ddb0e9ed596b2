// Media pages: one fandom entry, whole pages as the site serves them, and
// the pages that must fail with the parser's own message.
#include <gtest/gtest.h>

#include "support/ao3catpages.h"
#include "sites/ao3/ao3category.h"
#include "sites/ao3/ao3con.h"

namespace {

using ao3cattest::MediaFixture;

// For cases where ok is false, name, path and count are not checked.
struct EntryCase {
  const char* entry;
  bool ok;
  const char* name;
  const char* path;
  unsigned long count;
};

TEST(AO3Category, MediaEntries) {
  // Entities must be loaded before parsing so that "&amp;", "&#39;" and "&#x27;" are decoded in
  // both names and links.
  ao3cattest::LoadEntities();
  // "(123,456)" is read as 123456. A missing or non-numeric count reads as 1. Tag and attribute
  // names match in capitals too, with spaces allowed inside the parentheses. Entries with no href,
  // an unclosed tag or a blank name are refused.
  const EntryCase cases[] = {
      {"<a class=\"tag\" href=\"/tags/Naruto/works\">Naruto</a>\n (123,456)\n", true, "Naruto", "/tags/Naruto/works",
       123456},
      {"<a class=\"tag\" href=\"/tags/Naruto/works\">Naruto</a>", true, "Naruto", "/tags/Naruto/works", 1},
      {"<a href=\"/tags/X/works\">X</a> (many)", true, "X", "/tags/X/works", 1},
      {"<a href=\"/tags/K/works\">Kuroko &amp; Friends</a> (2)", true, "Kuroko & Friends", "/tags/K/works", 2},
      {"<a href=\"/tags/JoJo&#x27;s/works\">JoJo&#39;s</a> (3)", true, "JoJo's", "/tags/JoJo's/works", 3},
      {"<A CLASS=\"TAG\" HREF=\"/tags/Up/works\">Up</A> ( 7 )", true, "Up", "/tags/Up/works", 7},
      {"<a class=\"tag\">No link</a> (4)", false, "", "", 0},
      {"<a href=\"/tags/NoName/works\"", false, "", "", 0},
      {"<a href=\"/tags/Blank/works\"> </a> (4)", false, "", "", 0},
  };
  for (const EntryCase& c : cases) {
    vxAO3_Category category;
    EXPECT_EQ(category.SetFromString(c.entry, "Anime & Manga"), c.ok) << c.entry;
    EXPECT_EQ(category.IsValid(), c.ok) << c.entry;
    // For a refused entry only the return value and IsValid are checked.
    if (!c.ok) continue;
    EXPECT_EQ(category.GetName(), wxString::FromUTF8(c.name)) << c.entry;
    // The URL is the site base followed by the href path as decoded.
    EXPECT_EQ(category.GetUrl(), ao3con::AO3Base() + c.path) << c.entry;
    EXPECT_EQ(category.GetRCount(), c.count) << c.entry;
    EXPECT_EQ(category.GetSectionName(), "Anime & Manga");
  }
  // An entry without a section name is refused even when its markup is sound.
  vxAO3_Category nosection;
  EXPECT_FALSE(nosection.SetFromString("<a href=\"/tags/N/works\">N</a>", ""));
}

TEST(AO3Section, WholeMediaPage) {
  ao3cattest::LoadEntities();
  vxAO3Section section("Anime & Manga");
  ASSERT_TRUE(section.ParsePage(MediaFixture("anime"))) << section.GetErr();
  EXPECT_TRUE(section.IsValid());
  std::vector<std::string> names;
  // Names are kept in page order. "Bleach" and "bleach" stay as two entries.
  for (unsigned long n = 0; n < section.GetCount(); ++n) names.push_back(section.NameAtIndex(n).utf8_string());
  // Nothing from the script in the head, nothing from the header's menu.
  EXPECT_EQ(names, (std::vector<std::string>{"Aria (Anime)", "Ayashi; Semicolon", "Bleach", "bleach",
                                             "JoJo's Bizarre Adventure", "Kuroko no Basuke & Friends", "Naruto"}));
  // Item 2 is "Bleach". Because it looks like "bleach", its shown name carries "[1]".
  auto* bleach = static_cast<vxAO3_Category*>(section.ItemAtIndex(2));
  EXPECT_EQ(bleach->GetRCount(), 12345u);
  EXPECT_EQ(bleach->GetShownName(), "Bleach [1]");
  // Spaces in the href become %20 in the stored URL.
  EXPECT_EQ(section.ItemAtIndex(4)->GetUrl(), ao3con::AO3Base() + "/tags/JoJo's%20Bizarre%20Adventure/works");
  // Naruto's entry has no readable count, so it falls back to 1.
  EXPECT_EQ(static_cast<vxAO3_Category*>(section.ItemAtIndex(6))->GetRCount(), 1u);
  // AO3CatPageCheck is false for this whole page and true for the cut "theater_cut" page at the
  // end of the next test.
  EXPECT_FALSE(AO3CatPageCheck(MediaFixture("anime")));
}

TEST(AO3Section, MarkersInCapitalsAndAnEmptyList) {
  vxAO3Section upper("Movies");
  ASSERT_TRUE(upper.ParsePage(MediaFixture("movies_upper"))) << upper.GetErr();
  ASSERT_EQ(upper.GetCount(), 1u);
  EXPECT_EQ(upper.NameAtIndex(0), "Matrix");
  EXPECT_EQ(static_cast<vxAO3_Category*>(upper.ItemAtIndex(0))->GetRCount(), 1000u);
  vxAO3Section empty("Video Games");
  // A page whose list has no entries still parses, leaving the section empty.
  EXPECT_TRUE(empty.ParsePage(MediaFixture("empty_list")));
  EXPECT_TRUE(empty.IsEmpty());
}

TEST(AO3Section, PagesThatFailSayWhy) {
  // Every error from HandleParsing starts with this prefix.
  const wxString prefix = "PARSING ERROR in vxAO3Section::HandleParsing : ";
  const wxString page = MediaFixture("anime");
  wxString noheader = page;
  // Changing the list's class hides the header list the parser looks for.
  noheader.Replace("<ol class=\"alphabet fandom index group \">", "<ol class=\"alphabet\">");
  wxString badentry = page;
  // The Naruto entry loses its href, so the category cannot be produced, and the error quotes that
  // entry.
  badentry.Replace("<a class=\"tag\" href=\"/tags/Naruto/works\">", "<a class=\"tag\">");
  // The page is cut at its footer and then loses everything from its second-last "</li>" on. The
  // entry before the re-added footer therefore never closes.
  wxString unclosed = page.Left(page.rfind("<!-- BEGIN footer -->"));
  unclosed = unclosed.Left(unclosed.rfind("</li>"));
  unclosed = unclosed.Left(unclosed.rfind("</li>")) + "<!-- BEGIN footer -->";
  // An empty page fails in the same way as a page whose header list is missing.
  const std::pair<wxString, wxString> cases[] = {
      {noheader, "Missing header list!"},
      {MediaFixture("theater_cut"), "No footer to ignore!"},
      {"", "Missing header list!"},
  };
  for (const auto& [text, message] : cases) {
    vxAO3Section section("S");
    EXPECT_FALSE(section.ParsePage(text));
    EXPECT_EQ(section.GetErr(), prefix + message);
  }
  vxAO3Section bad("S");
  EXPECT_FALSE(bad.ParsePage(badentry));
  // This message is matched as a prefix because it goes on to quote the failed entry.
  EXPECT_TRUE(bad.GetErr().StartsWith(prefix + "Producing the category has failed! ")) << bad.GetErr();
  EXPECT_TRUE(bad.GetErr().Contains(">Naruto</a>"));
  vxAO3Section malformed("S");
  EXPECT_FALSE(malformed.ParsePage(unclosed));
  EXPECT_EQ(malformed.GetErr(), prefix + "Malformed category entry!");
  EXPECT_TRUE(AO3CatPageCheck(MediaFixture("theater_cut")));
}

}  // namespace
