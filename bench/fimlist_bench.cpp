// FIM listing pages as the site serves them: a normal page of 10 story
// cards (parse, filter, sort into 8 result categories, dispatch) and a
// compact page of 60 story links, each beside a plain memmem scan of the
// same bytes for every marker its parser seeks.
#include <benchmark/benchmark.h>

#include <wx/init.h>

#include <string>

#include "markerscan.h"
#include "pagesink.h"
#include "sites/fim/fimfilters.h"
#include "sites/fim/fimlisting.h"
#include "sites/fim/fimsearch.h"

namespace {

constexpr size_t kPageBytes = 120 * 1024;

// The fixture padded with script to the size of a real listing page.
std::string RealSize(const std::string& fixture) {
  std::string page = fixture;
  std::string padding = "<script>\n";
  while (page.size() + padding.size() < kPageBytes)
    padding += "var story_card = function(a) { return a > 2 ? '<span class=\"likes_x\">' : \"</article>\"; };\n";
  padding += "</script>\n";
  page.insert(page.find("</head>"), padding);
  return page;
}

void BM_FIMListingPage(benchmark::State& state) {
  wxInitializer init;
  RegisterFIMFilterKinds();
  const std::string bytes = RealSize(ReadBenchFixture("fim/listing_p1.html"));
  const wxString page = wxString::FromUTF8(bytes.data(), bytes.size());
  PageSink sink;
  vxFIMSearch search;
  // Filters every story passes, so the whole page goes on to the sort.
  PrepareBenchSearch(search, sink,
                     {"road", "story", "night & dark", "chase | run", "number", "long", "~road & ~story", "plain"},
                     {{"FimThumbsFilter", "-100000;100000"}, {"FimRatingFilter", "ETM"}, {"FimThumbPercentFilter", "0"}});
  for (auto _ : state) {
    vxFIMItemCollection list(&search);
    unsigned long kept = 0;
    if (!list.AddFirstPage(page, kept) || kept != 10) state.SkipWithError(list.GetError().utf8_str());
    sink.Drain();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_FIMListingPage)->Unit(benchmark::kMicrosecond);

void BM_FIMListingMarkerScan(benchmark::State& state) {
  ScanMarkers(state, RealSize(ReadBenchFixture("fim/listing_p1.html")),
              {"<div class=\"topbar-shadow\">", "<article class=\"story_container\"", "</article>",
               "/images/avatars/", "_64.jpg\"", "<span class=\"likes\">", "<span class=\"dislikes\">",
               "</span>", "id=\"story_", "<a href=\"/stories?content_rating=", "<a class=\"story_name\" href=\"/story/",
               "</a>", "<a href=\"/user/", "<ul class=\"story-tags\">", "class=\"tag-",
               "<span class=\"description-text bbcode\">", "</section>", "<li data-published class=\"",
               "<span class=\"date\"><b>&#xb7;</b>", "<span class=\"completed-status", "<div class=\"word_count\">",
               "<span class=\"desktop\"><b>Published:</b> </span><", "date-time=\"",
               "<div class=\"search_results_count\">", "Found <b>"});
}
BENCHMARK(BM_FIMListingMarkerScan)->Unit(benchmark::kMicrosecond);

void BM_FIMCompactPage(benchmark::State& state) {
  wxInitializer init;
  const std::string bytes = RealSize(ReadBenchFixture("fim/compact_60.html"));
  const wxString page = wxString::FromUTF8(bytes.data(), bytes.size());
  for (auto _ : state) {
    vxFIM_CompactParser parser;
    if (!parser.ParsePage(page) || parser.GetTotal() != 60) state.SkipWithError("compact page did not parse");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_FIMCompactPage)->Unit(benchmark::kMicrosecond);

void BM_FIMCompactMarkerScan(benchmark::State& state) {
  ScanMarkers(state, RealSize(ReadBenchFixture("fim/compact_60.html")),
              {"<div class=\"topbar-shadow\">", "<a class=\"story_link\" href=\"/story/", "/", "</ul>", "<ul class=\""});
}
BENCHMARK(BM_FIMCompactMarkerScan)->Unit(benchmark::kMicrosecond);

}  // namespace
