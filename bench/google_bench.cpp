// A Google result page of 100 entries as the search engine serves it
// (parse, filter, sort into 8 result categories, dispatch) and a FIM group
// page, each beside a plain memmem scan of the same bytes for every marker
// its parser seeks.
#include <benchmark/benchmark.h>

#include <wx/init.h>

#include <string>

#include "markerscan.h"
#include "pagesink.h"
#include "sites/fim/fimgroupfilters.h"
#include "sites/fim/fimgrouplist.h"
#include "sites/fim/fimgroupsearch.h"
#include "sites/google/googlecollection.h"
#include "sites/google/googlesearch.h"

namespace {

// The fixture is decoded once; each iteration builds a fresh collection, so every pass parses,
// filters and sorts the whole page again.
void BM_GoogleResultPage(benchmark::State& state) {
  wxInitializer init;
  const std::string bytes = ReadBenchFixture("google/results_mixed.html");
  const wxString page = wxString::FromUTF8(bytes.data(), bytes.size());
  PageSink sink;
  vxGoogleSearch search;
  // Filters every result passes, so the whole page goes on to the sort.
  PrepareBenchSearch(search, sink,
                     {"story", "result", "book & a", "pdf | list", "number", "chips", "~story & ~result", "plain"},
                     {});
  for (auto _ : state) {
    vxGoogleCollection list(&search);
    unsigned long kept = 0;
    // Anything other than 97 kept entries skips the run, so a parser change that drops or adds
    // entries shows up here rather than as a timing shift.
    if (!list.AddFirstPage(page, kept) || kept != 97) state.SkipWithError("the result page did not parse");
    // Handling the dispatched events inside the loop counts their cost and stops them from piling
    // up across iterations.
    sink.ProcessPendingEvents();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_GoogleResultPage)->Unit(benchmark::kMicrosecond);

// This is the baseline: a plain scan of the same bytes for the markers the result parser looks
// for, to compare against the full parse.
void BM_GoogleMarkerScan(benchmark::State& state) {
  ScanMarkers(state, ReadBenchFixture("google/results_mixed.html"),
              {"<div id=\"resultStats\">", "results</div>", "<h3 class=\"r\">", "<li class=\"g\"", "</ol>",
               "<a href=\"/images", "<img ", "<a href=\"/url?q=", "&amp;", ">", "</a>", "<div class=\"s\">",
               "<cite", "</cite>", "<span class=\"flc\">", "\">Cached</a>", "<a href=\"/search?", "\">Similar</a>",
               "<span class=\"st\">", "</span><br>"});
}
BENCHMARK(BM_GoogleMarkerScan)->Unit(benchmark::kMicrosecond);

// The group filter kinds are registered before the search is prepared.
void BM_FIMGroupPage(benchmark::State& state) {
  wxInitializer init;
  RegisterFIMGroupFilterKinds();
  const std::string bytes = ReadBenchFixture("fimgroup/group_123.html");
  const wxString page = wxString::FromUTF8(bytes.data(), bytes.size());
  PageSink sink;
  vxFIMGroupSearch search;
  PrepareBenchSearch(search, sink, {"stories", "best", "plain"}, {{"FIMGroupSCFilter", "0;0"}});
  for (auto _ : state) {
    vxFIMGroupCollection list(&search);
    unsigned long kept = 0;
    // A group page should yield exactly one kept item; any other count skips the run.
    if (!list.AddFirstPage(page, kept) || kept != 1) state.SkipWithError("the group page did not parse");
    sink.ProcessPendingEvents();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_FIMGroupPage)->Unit(benchmark::kMicrosecond);

// This is the baseline scan of the group page for the group parser's markers.
void BM_FIMGroupMarkerScan(benchmark::State& state) {
  ScanMarkers(state, ReadBenchFixture("fimgroup/group_123.html"),
              {"<!--Content-->", "<!--Footer-->", "<a href=\"/group/", "/", "\"", "<a class=\"group_name\"",
               "style=\"\">", "</a>", "founded by", "\">", "<ul class=\"buttons\">", " class=\"button\">", "<br />",
               "<article class=\"article group_description bbcode\">", "</article>", "<div class=\"comment_list\"",
               "data-time=\""});
}
BENCHMARK(BM_FIMGroupMarkerScan)->Unit(benchmark::kMicrosecond);

}  // namespace
