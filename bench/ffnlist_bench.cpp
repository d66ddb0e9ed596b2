// One FFN listing page as the site serves it (about 130 KB, 25 stories):
// the whole page step of a run (names check, count header, 25 entries,
// filter, sort into 8 result categories, dispatch), beside a plain memmem
// scan of the same bytes for every marker the parse looks for.
#include <benchmark/benchmark.h>

#include <wx/init.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/utf8text.h"
#include "core/utils.h"
#include "ffnlisting.h"
#include "markerscan.h"
#include "pagesink.h"
#include "sites/ffn/ffncategory.h"
#include "sites/ffn/ffnfilters.h"
#include "sites/ffn/ffnitemcoll.h"
#include "sites/ffn/ffnsearch.h"

namespace {

std::chrono::nanoseconds ThreadCPUTime() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

constexpr int kStories = kFFNListingStories;

void BM_FFNListingPage(benchmark::State& state) {
  wxInitializer init;
  RegisterFFNFilterKinds();
  const std::string bytes = FFNListingPage();
  const wxString page = wxString::FromUTF8(bytes.data(), bytes.size());
  vxFFNSCategory category("anime", "<a href=\"/anime/Naruto/\" title=\"Naruto\">Naruto</a> <span class='gray'>(1,234)</span>");
  PageSink sink;
  vxFFNSearch search;
  // Filters every story passes, so the whole page goes on to the sort.
  PrepareBenchSearch(search, sink,
                     {"tale", "historia", "make & so", "experiments | wrong", "dattebayo", "bold", "~tale & ~so", "story"},
                     {{"WordCountFilter", "1;0"}, {"LanguageFilter", "English | Spanish"}, {"FFNRatingFilter", "MTK+"}});
  for (auto _ : state) {
    vxFFNItemCollection list(&search, &category);
    unsigned long kept = 0;
    if (!list.AddFirstPage(page, kept) || kept != kStories) state.SkipWithError(list.GetError().utf8_str());
    sink.Drain();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_FFNListingPage)->Unit(benchmark::kMicrosecond);

// The page's bytes to text: the strict converter over the whole page (0)
// against ASCII copied straight and only the other runs converted (1).
void BM_DecodeListingPage(benchmark::State& state) {
  const std::string bytes = FFNListingPage();
  for (auto _ : state) {
    wxString page;
    if (state.range(0) == 0) {
      page = wxString(bytes.data(), wxConvUTF8, bytes.size());
      ReplaceUnencodable(page);
    } else {
      vxDecodeUTF8(bytes.data(), bytes.size(), page);
    }
    benchmark::DoNotOptimize(page.length());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeListingPage)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// From the page's bytes to categorised items (decode, parse, a few filters,
// 4 result categories), against one memmem pass over the same bytes for the
// story-row marker, timed in turn within the same iterations.
void BM_FFNListingFromBytes(benchmark::State& state) {
  wxInitializer init;
  RegisterFFNFilterKinds();
  const std::string bytes = FFNListingPage();
  const std::string row_marker = "<div class='z-list zhover zpointer";
  vxFFNSCategory category("anime", "<a href=\"/anime/Naruto/\" title=\"Naruto\">Naruto</a> <span class='gray'>(1,234)</span>");
  PageSink sink;
  vxFFNSearch search;
  PrepareBenchSearch(search, sink, {"tale", "make & so", "experiments | wrong", "~tale & ~so"},
                     {{"WordCountFilter", "1;0"}, {"LanguageFilter", "English | Spanish"}, {"FFNRatingFilter", "MTK+"}});
  // Both parts on the thread's CPU clock: on a shared machine the wall
  // clock counts other processes' time too.
  std::chrono::nanoseconds parse{}, scan{};
  for (auto _ : state) {
    const std::chrono::nanoseconds start = ThreadCPUTime();
    wxString page;
    if (!vxDecodeUTF8(bytes.data(), bytes.size(), page)) state.SkipWithError("not UTF-8");
    vxFFNItemCollection list(&search, &category);
    unsigned long kept = 0;
    if (!list.AddFirstPage(page, kept) || kept != kStories) state.SkipWithError(list.GetError().utf8_str());
    sink.Drain();
    const std::chrono::nanoseconds parsed = ThreadCPUTime();
    size_t rows = 0;
    for (const char* at = bytes.data(); (at = static_cast<const char*>(memmem(
                                            at, bytes.data() + bytes.size() - at, row_marker.data(), row_marker.size())));
         ++at)
      ++rows;
    benchmark::DoNotOptimize(rows);
    scan += ThreadCPUTime() - parsed;
    parse += parsed - start;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["parse_us"] = std::chrono::duration<double, std::micro>(parse).count() / n;
  state.counters["scan_us"] = std::chrono::duration<double, std::micro>(scan).count() / n;
  state.counters["ratio"] = static_cast<double>(parse.count()) / static_cast<double>(scan.count());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_FFNListingFromBytes)->Unit(benchmark::kMicrosecond);

// The floor: one memmem pass over the page per marker the parse seeks.
void BM_FFNListingMarkerScan(benchmark::State& state) {
  const std::string bytes = FFNListingPage();
  const std::initializer_list<const char*> markers = {"<div style='width:100%;' class=xcontrast_outer id=content_parent>",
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
  ScanMarkers(state, bytes, markers);
}
BENCHMARK(BM_FFNListingMarkerScan)->Unit(benchmark::kMicrosecond);

}  // namespace
