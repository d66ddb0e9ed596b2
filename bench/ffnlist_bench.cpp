// One FFN listing page as the site serves it (about 130 KB, 25 stories):
// the whole page step of a run (names check, count header, 25 entries,
// filter, sort into 8 result categories, dispatch), beside a plain memmem
// scan of the same bytes for every marker the parse looks for.
#include <benchmark/benchmark.h>

#include <wx/init.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/resultunit.h"
#include "filters/categories.h"
#include "filters/exprfilter.h"
#include "filters/filtermap.h"
#include "filters/makefilter.h"
#include "net/threadevent.h"
#include "pagesink.h"
#include "sites/ffn/ffncategory.h"
#include "sites/ffn/ffnitemcoll.h"
#include "sites/ffn/ffnsearch.h"

namespace {

constexpr size_t kPageBytes = 130 * 1024;
constexpr int kStories = 25;

std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(VORLIX_FIXTURES_DIR) + "/ffn/" + name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The fixture page grown to 25 stories (its five readable ones with new
// ids) and padded with script to the size of a real listing page.
std::string ListingPage() {
  const std::string fixture = ReadFixture("listing_naruto_p1.html");
  const std::string start = "<div class='z-list zhover zpointer";
  const std::string end = "</div></div></div>\n";
  std::vector<std::string> rows;
  for (size_t at = fixture.find(start); at != std::string::npos; at = fixture.find(start, at + 1)) {
    const std::string row = fixture.substr(at, fixture.find(end, at) + end.size() - at);
    if (row.find("/u/") != std::string::npos) rows.push_back(row);
  }
  std::string stories;
  for (int i = 0; i < kStories && !rows.empty(); ++i) {
    std::string row = rows[i % rows.size()];
    for (size_t p = row.find("/s/100"); p != std::string::npos; p = row.find("/s/100", p + 1))
      row.replace(p, 6, "/s/" + std::to_string(20 + i) + "0");
    stories += row;
  }
  const size_t first = fixture.find(start);
  const size_t last = fixture.rfind(end) + end.size();
  std::string page = fixture.substr(0, first) + stories + fixture.substr(last);
  std::string padding = "<script>\n";
  while (page.size() + padding.size() < kPageBytes)
    padding += "var xtoggle = function(a) { return a < 3 && a > 1 ? '<div class=zlist>' : \"</div>\"; };\n";
  padding += "</script>\n";
  page.insert(page.find("</head>"), padding);
  return page;
}


void BM_FFNListingPage(benchmark::State& state) {
  wxInitializer init;
  const std::string bytes = ListingPage();
  const wxString page = wxString::FromUTF8(bytes.data(), bytes.size());
  vxFFNSCategory category("anime", "<a href=\"/anime/Naruto/\" title=\"Naruto\">Naruto</a> <span class='gray'>(1,234)</span>");
  PageSink sink;
  vxFFNSearch search;
  search.MakeEmpty();
  const char* const rules[8] = {"tale",  "historia", "make & so",   "experiments | wrong",
                                "dattebayo", "bold",  "~tale & ~so", "story"};
  for (const char* rule : rules) {
    vxExpressionFilter* filter = search.GetCategories()->AddNewCategory(rule);
    filter->SetFiltermapLink(search.GetLocalMap());
    filter->FromString(rule);
  }
  // Filters every story passes, so the whole page goes on to the sort.
  const char* const filters[3][2] = {
      {"WordCountFilter", "1;0"}, {"LanguageFilter", "English | Spanish"}, {"FFNRatingFilter", "MTK+"}};
  for (const auto& f : filters) {
    vxBaseFilter* filter = MakeFilter(f[0], f[0]);
    filter->FromString(f[1]);
    size_t position = 0;
    search.GetDefaultMap()->AddFilter(filter, position);
  }
  search.GetCategories()->SetUseDefault(true);
  search.SetResultHandler(&sink, true, 8);
  for (auto _ : state) {
    vxFFNItemCollection list(&search, &category);
    unsigned long kept = 0;
    if (!list.AddFirstPage(page, kept) || kept != kStories) state.SkipWithError(list.GetError().utf8_str());
    sink.ProcessPendingEvents();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_FFNListingPage)->Unit(benchmark::kMicrosecond);

// The floor: one memmem pass over the page per marker the parse seeks.
void BM_FFNListingMarkerScan(benchmark::State& state) {
  const std::string bytes = ListingPage();
  const char* const markers[] = {"<div style='width:100%;' class=xcontrast_outer id=content_parent>",
                                 "<img src='/static/fcons",
                                 " icon-chevron-right xicon-section-arrow'></span>",
                                 "<center style='margin-top:5px;margin-bottom:5px;'>",
                                 " | ",
                                 "<div class='z-list zhover zpointer",
                                 "</div></div></div>",
                                 "<a  class=stitle href=\"/s/",
                                 "\">",
                                 "<img ",
                                 "</a>",
                                 "<a href=\"/u/",
                                 "<div class='z-indent z-padtop'>",
                                 "Rated:",
                                 "Chapters:",
                                 "Words:",
                                 "Favs:",
                                 "Updated:",
                                 "Published:",
                                 "<span data-xutime='"};
  for (auto _ : state) {
    size_t found = 0;
    for (const char* marker : markers) {
      const size_t length = std::strlen(marker);
      const char* at = bytes.data();
      const char* const stop = bytes.data() + bytes.size();
      while (const void* hit = memmem(at, static_cast<size_t>(stop - at), marker, length)) {
        ++found;
        at = static_cast<const char*>(hit) + length;
      }
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_FFNListingMarkerScan)->Unit(benchmark::kMicrosecond);

}  // namespace
