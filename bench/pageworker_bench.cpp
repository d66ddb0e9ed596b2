// Pages parsed as a run parses them: on a worker thread that, for every
// page, takes the body's bytes as they come in, decodes them, parses the
// page and drops it, with the allocator's default settings. A loop over
// one page on the benchmark's thread reuses the same freed memory from its
// second pass on; a run's thread meets what the allocator gives back to the
// system. Each page beside the floor on the same thread's CPU clock: one
// memmem pass over its bytes (for the story-row marker on the FFN listing,
// for a marker that does not occur on the others).
//
// 0: FFN listing (130 KB, 25 stories, default filters, 4 result categories)
// 1: AO3 listing at its real size (the 55 KB fixture, 20 works), with a
//    catalogue of the site's size (50,000 fandoms)
// 2: FFN chapter of 55 KB
#include <benchmark/benchmark.h>

#include <wx/init.h>
#include <wx/log.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "ao3catalogue.h"
#include "core/utf8text.h"
#include "fics/ficpart.h"
#include "ffnlisting.h"
#include "ficpages.h"
#include "markerscan.h"
#include "pagesink.h"
#include "sites/ao3/ao3ficlist.h"
#include "sites/ao3/ao3filters.h"
#include "sites/ao3/ao3search.h"
#include "sites/ffn/ffncategory.h"
#include "sites/ffn/ffnfilters.h"
#include "sites/ffn/ffnitemcoll.h"
#include "sites/ffn/ffnsearch.h"

namespace {

using Nanos = std::chrono::nanoseconds;

Nanos ThreadCPUTime() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

constexpr int kPages = 200;
constexpr size_t kBodyChunk = 16 * 1024;  // what libcurl hands over at a time

// One page as the run's thread has it: the body's bytes gathered as the
// fetcher gathers them, decoded as the fetcher decodes them.
std::unique_ptr<wxString> Fetched(const std::string& bytes) {
  std::string raw;
  vxTakeSpare(raw);
  for (size_t at = 0; at < bytes.size(); at += kBodyChunk)
    raw.append(bytes, at, std::min(kBodyChunk, bytes.size() - at));
  auto page = std::make_unique<wxString>();
  vxDecodeUTF8(raw.data(), raw.size(), *page);
  vxGiveSpare(raw);
  return page;
}

// The page dropped as the run's thread drops it.
void Drop(std::unique_ptr<wxString>& page) {
  vxGiveSpare(*page);
  page.reset();
}

// kPages pages on a thread of their own; parse returns false on failure.
void RunOnWorker(benchmark::State& state, const std::string& bytes, const std::string& marker,
                 const std::function<bool(const wxString&)>& parse) {
  Nanos parsed{}, scanned{};
  bool ok = true;
  for (auto _ : state) {
    std::thread worker([&] {
      for (int i = 0; i < kPages && ok; ++i) {
        const Nanos start = ThreadCPUTime();
        std::unique_ptr<wxString> page = Fetched(bytes);
        ok = parse(*page);
        Drop(page);
        const Nanos middle = ThreadCPUTime();
        size_t hits = 0;
        for (const char* at = bytes.data();
             (at = static_cast<const char*>(memmem(at, bytes.data() + bytes.size() - at, marker.data(), marker.size())));
             ++at)
          ++hits;
        benchmark::DoNotOptimize(hits);
        scanned += ThreadCPUTime() - middle;
        parsed += middle - start;
      }
    });
    worker.join();
    if (!ok) state.SkipWithError("the page did not parse");
  }
  const double n = static_cast<double>(state.iterations()) * kPages;
  state.counters["page_us"] = std::chrono::duration<double, std::micro>(parsed).count() / n;
  state.counters["scan_us"] = std::chrono::duration<double, std::micro>(scanned).count() / n;
  state.counters["ratio"] = static_cast<double>(parsed.count()) / static_cast<double>(scanned.count());
  state.counters["page_KB"] = static_cast<double>(bytes.size()) / 1024;
}

void BM_PageOnWorker(benchmark::State& state) {
  wxInitializer init;
  wxLogNull quiet;
  PageSink sink;
  switch (state.range(0)) {
    case 0: {
      RegisterFFNFilterKinds();
      vxFFNSCategory category("anime",
                              "<a href=\"/anime/Naruto/\" title=\"Naruto\">Naruto</a> <span class='gray'>(1,234)</span>");
      vxFFNSearch search;
      PrepareBenchSearch(search, sink, {"tale", "make & so", "experiments | wrong", "~tale & ~so"},
                         {{"WordCountFilter", "1;0"}, {"LanguageFilter", "English | Spanish"}, {"FFNRatingFilter", "MTK+"}});
      RunOnWorker(state, FFNListingPage(), "<div class='z-list zhover zpointer", [&](const wxString& page) {
        vxFFNItemCollection list(&search, &category);
        unsigned long kept = 0;
        const bool ok = list.AddFirstPage(page, kept) && kept == kFFNListingStories;
        sink.Drain();
        return ok;
      });
      break;
    }
    case 1: {
      RegisterAO3FilterKinds();
      BenchCatalogue catalogue(50000);
      if (!catalogue.Ok()) {
        state.SkipWithError("no catalogue");
        return;
      }
      vxAO3Search search;
      search.SetData(catalogue.Holder(), 0);
      PrepareBenchSearch(search, sink, {"road", "angst", "naruto & sasuke", "~comfort"},
                         {{"AO3RatingFilter", "GTME_"}, {"AO3KudoCountFilter", "0;1000000"}, {"AO3WarnFilter", "R"}});
      RunOnWorker(state, ReadBenchFixture("ao3/works_p1.html"), "<no such marker on the page>",
                  [&](const wxString& page) {
                    vxAO3ResColl results(&search);
                    wxString error;
                    const bool ok = results.CreateItemCollection(page, catalogue.Naruto(), error);
                    sink.Drain();
                    return ok;
                  });
      break;
    }
    default:
      RunOnWorker(state, FFNChapterPage(55 * 1024), "<no such marker on the page>", [](const wxString& page) {
        vxFicPart_FFN part(page);
        return part.IsValid() && part.GetText().length() > 0;
      });
  }
}
BENCHMARK(BM_PageOnWorker)->Arg(0)->Arg(1)->Arg(2)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
