/*
 * Builds the FFN story record test fixtures. Categories come from synthetic section-page anchors,
 * and a crossover pair hangs under a "Naruto" parent. Listing entries are cut with the same
 * delimiters the page parser uses, and a listing page can have its count header swapped or
 * removed. NarutoPageTest::SetUp puts these together in order: temp directory, prepared search,
 * the "Naruto" category and the first fixture listing page.
 */
#include "ffnitem_testsupport.h"

#include <gtest/gtest.h>

#include "core/stringparser.h"
#include "support/ffncatpages.h"
#include "sites/ffn/ffncategory.h"

namespace ffnitemtest {

namespace {
// One category line as a section page lists it: the title serves both as the anchor's title
// attribute and as its text, followed by the gray story count.
wxString SectionEntry(const std::string& link, const std::string& title, const std::string& count) {
  return wxString::FromUTF8("<a href=\"" + link + "\" title=\"" + title + "\">" + title +
                            "</a> <span class='gray'>(" + count + ")</span>");
}
}  // namespace

std::unique_ptr<vxFFNSCategory> Category(const std::string& name, const std::string& link, const std::string& count) {
  // Always placed in the "anime" section; a failed validity check is reported with the name but
  // the category is still returned.
  auto cat = std::make_unique<vxFFNSCategory>("anime", SectionEntry(link, name, count));
  EXPECT_TRUE(cat->IsValid()) << name;
  return cat;
}

std::unique_ptr<vxFFNSCategory> CrossCategory(const std::string& count) {
  vxFFNSCategory holder("anime", SectionEntry("/crossovers/Naruto/1402/", "Naruto", "2,000"));
  EXPECT_TRUE(holder.IsValid());
  auto pair = std::make_unique<vxFFNSCategory>(
      &holder, wxString::FromUTF8("<a href=\"/Naruto_and_Bleach_Crossovers/1402/1613/\">Bleach</a> <span class='gray'>(" +
                                  count + ")</span>"));
  EXPECT_TRUE(pair->IsValid());
  return pair;
}

std::vector<wxString> Entries(const wxString& page) {
  std::vector<wxString> entries;
  vxStringParser scan(page, false);
  wxString entry;
  while (scan.GetDelimited("<div class='z-list zhover zpointer", "</div></div></div>", entry)) entries.push_back(entry);
  return entries;
}

}  // namespace ffnitemtest

namespace ffnitemtest {

wxString WithHeader(const wxString& page, const wxString& header) {
  const wxString open = "<center style='margin-top:5px;margin-bottom:5px;'>";
  wxString out = page;
  size_t at = out.find(open);
  while (at != wxString::npos) {
    // The value 9 added below is the length of "</center>", so an empty header cuts the whole
    // element, both tags included; otherwise only the text between the tags is replaced.
    const size_t end = out.find("</center>", at);
    if (header.empty())
      out.replace(at, end + 9 - at, wxString());
    else
      out.replace(at + open.length(), end - at - open.length(), header);
    // The next search starts one character past the current match, so the header just written is
    // not matched again.
    at = out.find(open, at + 1);
  }
  return out;
}

void NarutoPageTest::SetUp() {
  // The base SetUp runs first so that the temp directory exists before the search and fixture are
  // prepared.
  vxtest::TempDirTest::SetUp();
  PrepareSearch(search, display);
  naruto = Category("Naruto", "/anime/Naruto/", "1,234");
  page1 = ffncattest::FixtureW("listing_naruto_p1.html");
}

}  // namespace ffnitemtest
