/*
 * Builds the fixture the engine tests share: a named Search with one source, linked maps and a
 * temporary base directory, plus a recorder for the result display's three event types. Tests add
 * categories with AddCategory and filters with AddDefaultFilter, then call Link, which hands the
 * display the categories' current shape, checks names and loads the search. ListingPage builds the
 * pages the tests feed or serve, and Units and NewCatHeaders read back what the display received.
 */
#include "engine_testutil.h"

#include <gtest/gtest.h>

#include "search/resultevents.h"

namespace engtest {

std::string ListingPage(unsigned pages, const std::vector<Entry>& entries) {
  // The head holds a script with look-alikes of the item and pager markers, and a form with an
  // escaped entity. A parser must skip these to find the real pager and list.
  std::string page =
      "<!DOCTYPE html>\n<html><head><title>Stories</title>\n"
      "<meta charset=\"utf-8\">\n<script>var tpl = '<li class=\"storyx\">'; "
      "var n = 'data-pages=\"x\"';</script>\n</head><body>\n"
      "<form action=\"/search\" method=\"get\"><input name=\"q\" value=\"&amp;\"></form>\n"
      "<div id=\"pager\" data-pages=\"" +
      std::to_string(pages) + "\"></div>\n<ol id=\"stories\">\n";
  // Each entry becomes one list item: the id in data-id and in the link, the title as the link
  // text, and the description padded with spaces in a paragraph.
  for (const Entry& e : entries) {
    page += "<li class=\"story\" data-id=\"" + std::to_string(e.id) + "\"><a href=\"/s/" +
            std::to_string(e.id) + "\">" + e.title + "</a><p class=\"d\"> " + e.desc +
            " </p></li>\n";
  }
  page += "</ol>\n<footer>&copy; stories</footer></body></html>\n";
  return page;
}

const vxResultUnitVector* Units(const wxEvent& event) {
  const vxResultUnitVectorPtr* units = vxPayloadOf<vxResultUnitVectorPtr>(event);
  // An event without a unit vector payload gives nullptr.
  return units ? units->get() : nullptr;
}

void SiteTest::SetUp() {
  vxtest::TempDirTest::SetUp();
  search.SetName("Engine");
  search.sources.Add("Romance");
  ASSERT_TRUE(search.MakeEmpty());
  // Both the local and the default map resolve names in the local map, so filter references in
  // categories and default filters can be verified.
  search.GetLocalMap()->SetMapPtr(search.GetLocalMap());
  search.GetDefaultMap()->SetMapPtr(search.GetLocalMap());
  search.GetCategories()->SetBaseDir(TempPath());
  // The display records only these three types.
  display.Record(vx_RESORG_PAGEDONE_EVENT);
  display.Record(vx_PARSER_ITEMSDONE_EVENT);
  display.Record(vx_RESLISTBOX_NEWCAT_EVENT);
}

void SiteTest::TearDown() {
  // Queued events are delivered and dropped before the temporary directory goes.
  display.Pump();
  display.Clear();
  vxtest::TempDirTest::TearDown();
}

vxExpressionFilter* SiteTest::AddCategory(const wxString& name, const wxString& source) {
  vxExpressionFilter* filter = search.GetCategories()->AddNewCategory(name);
  EXPECT_TRUE(filter && filter->FromString(source));
  return filter;
}

void SiteTest::AddDefaultFilter(const wxString& name, const wxString& source) {
  auto* filter = new vxExpressionFilter();
  filter->SetName(name);
  filter->SetFiltermapLink(search.GetLocalMap());
  EXPECT_TRUE(filter->FromString(source));
  size_t position = 0;
  EXPECT_TRUE(search.GetDefaultMap()->AddFilter(filter, position));
}

void SiteTest::Link() {
  const vxCategories* cats = search.GetCategories();
  // The default flag and count are taken now, so categories added after Link no longer match the
  // display.
  search.SetResultHandler(&display, cats->UsesDefault(), cats->GetCount());
  wxString error;
  ASSERT_TRUE(search.VerifyNames(error)) << error;
  // The search is loaded only after every name has been verified.
  search.CopyLoad();
}

// Each string is the header text of one new-category event, in the order the events came.
std::vector<wxString> SiteTest::NewCatHeaders() const {
  std::vector<wxString> out;
  for (const auto& event : display.Events())
    if (event->GetEventType() == vx_RESLISTBOX_NEWCAT_EVENT)
      out.push_back(static_cast<const wxCommandEvent&>(*event).GetString());
  return out;
}

}  // namespace engtest
