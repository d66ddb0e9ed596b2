/*
 * Helpers that build FIM test pages: fixtures read from the fim fixture folder as bytes or UTF-8
 * text, cards cut from a listing page, single replacements that fail the test when their target is
 * absent, compact pages of any size built from the 60-entry fixture, and loading of the HTML
 * entity table.
 */
#include "fim_testsupport.h"

#include <gtest/gtest.h>

#include "core/htmlparse.h"
#include "core/stringparser.h"
#include "support/tempdir.h"

namespace fimtest {

std::string Fixture(const std::string& name) {
  std::string bytes = vxtest::ReadFileBytes(vxtest::FixturePath("fim/" + name));
  EXPECT_FALSE(bytes.empty()) << name;
  return bytes;
}

wxString FixtureW(const std::string& name) { return wxString::FromUTF8(Fixture(name)); }

std::vector<wxString> Cards(const wxString& page) {
  std::vector<wxString> cards;
  // The parser yields one piece per story_container article, in page order.
  vxStringParser scan(page, false);
  wxString card;
  while (scan.GetDelimited("<article class=\"story_container\"", "</article>", card)) cards.push_back(card);
  return cards;
}

wxString ReplaceOnce(const wxString& text, const wxString& from, const wxString& to) {
  wxString out = text;
  EXPECT_NE(out.find(from), wxString::npos) << from;
  // Only the first match is replaced.
  out.Replace(from, to, false);
  return out;
}

// Entries are copied from the fixture in order, and the last one ends where the list closes. Each
// copy's number 2001 + k becomes first + k, so CompactPage(5, 4001) holds stories 4001 to 4005.
wxString CompactPage(unsigned n, unsigned long first) {
  const wxString page = FixtureW("compact_60.html");
  const wxString open = "<li class=\"story_item\">";
  const size_t head_end = page.find(open);
  const size_t list_end = page.find("</ul>\n<div id=\"footer\">");
  wxString entries;
  size_t at = head_end;
  for (unsigned k = 0; k < n; ++k) {
    const size_t next = page.find(open, at + 1);
    wxString entry = page.Mid(at, (next == wxString::npos ? list_end : next) - at);
    entry.Replace(wxString::Format("%lu", 2001UL + k), wxString::Format("%lu", first + k));
    entries += entry;
    at = next;
  }
  return page.Left(head_end) + entries + page.Mid(list_end);
}

void LoadEntityTable() {
  ASSERT_TRUE(vxtest::CopyDataFile("html_entities.dat"));
  ASSERT_TRUE(htmlparse::LoadEntities());
}

}  // namespace fimtest
