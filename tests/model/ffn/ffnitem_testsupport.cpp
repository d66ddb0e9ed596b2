#include "ffnitem_testsupport.h"

#include <gtest/gtest.h>

#include "core/stringparser.h"
#include "support/ffncatpages.h"
#include "sites/ffn/ffncategory.h"

namespace ffnitemtest {

namespace {
wxString SectionEntry(const std::string& link, const std::string& title, const std::string& count) {
  return wxString::FromUTF8("<a href=\"" + link + "\" title=\"" + title + "\">" + title +
                            "</a> <span class='gray'>(" + count + ")</span>");
}
}  // namespace

std::unique_ptr<vxFFNSCategory> Category(const std::string& name, const std::string& link, const std::string& count) {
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

#include "core/resultunit.h"
#include "filters/categories.h"
#include "net/threadevent.h"
#include "search/resultevents.h"

namespace ffnitemtest {

wxString WithHeader(const wxString& page, const wxString& header) {
  const wxString open = "<center style='margin-top:5px;margin-bottom:5px;'>";
  wxString out = page;
  size_t at = out.find(open);
  while (at != wxString::npos) {
    const size_t end = out.find("</center>", at);
    if (header.empty())
      out.replace(at, end + 9 - at, wxString());
    else
      out.replace(at + open.length(), end - at - open.length(), header);
    at = out.find(open, at + 1);
  }
  return out;
}

Display::Display() {
  Record(vx_RESLISTBOX_NEWCAT_EVENT);
  Record(vx_RESORG_PAGEDONE_EVENT);
  Record(vx_PARSER_ITEMSDONE_EVENT);
}

Display::~Display() { Pump(); }

std::vector<std::vector<unsigned long>> Display::PageIds() const {
  std::vector<std::vector<unsigned long>> pages;
  for (const auto& event : Events()) {
    if (event->GetEventType() != vx_RESORG_PAGEDONE_EVENT) continue;
    const vxResultUnitVectorPtr* units = vxPayloadOf<vxResultUnitVectorPtr>(*event);
    std::vector<unsigned long> ids;
    for (const vxResultUnit* unit : **units) ids.push_back(unit->GetID());
    pages.push_back(ids);
  }
  return pages;
}

std::vector<wxString> Display::Headers() const {
  std::vector<wxString> headers;
  for (const auto& event : Events())
    if (event->GetEventType() == vx_RESLISTBOX_NEWCAT_EVENT)
      headers.push_back(static_cast<wxCommandEvent*>(event.get())->GetString());
  return headers;
}

void PrepareSearch(vxFFNSearch& search, Display& display) {
  ASSERT_TRUE(search.MakeEmpty());
  search.GetCategories()->SetUseDefault(true);
  search.SetResultHandler(&display, true, 0);
  ASSERT_TRUE(search.Check());
}

void NarutoPageTest::SetUp() {
  vxtest::TempDirTest::SetUp();
  PrepareSearch(search, display);
  naruto = Category("Naruto", "/anime/Naruto/", "1,234");
  page1 = ffncattest::FixtureW("listing_naruto_p1.html");
}

}  // namespace ffnitemtest
