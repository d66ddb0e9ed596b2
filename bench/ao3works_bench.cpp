// AO3 works listings: one page of 20 blurbs padded to the size of a real
// listing (about 200 KB) through the whole page step of a run (heading, 20
// blurbs with their fandoms looked up in the catalogue, default filters,
// sort into 8 result categories, dispatch), beside a plain memmem scan of
// the same bytes for every marker the parse seeks; the same page with one
// summary of 16,000 lists, whose blurb end counts their nesting, and with
// one blurb of 64,000 sibling quotes; the fetch's check that the page came
// whole; and the AO3 pairing, fandom and warnings filters over 10,000 works.
#include <benchmark/benchmark.h>

#include <wx/init.h>
#include <wx/log.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/stringparser.h"
#include "filters/basefilter.h"
#include "filters/makefilter.h"
#include "ao3catalogue.h"
#include "markerscan.h"
#include "pagesink.h"
#include "sites/ao3/ao3catdata.h"
#include "sites/ao3/ao3category.h"
#include "sites/ao3/ao3fanfic.h"
#include "sites/ao3/ao3ficlist.h"
#include "sites/ao3/ao3filters.h"
#include "sites/ao3/ao3search.h"

namespace {

constexpr size_t kPageBytes = 200 * 1024;
constexpr unsigned kKept = 19;  // of the page's 20 blurbs
constexpr int kWorks = 10000;

// The fixture listing padded with script to the size of a real page.
std::string ListingPage() {
  std::string page = ReadBenchFixture("ao3/works_p1.html");
  std::string padding = "<script>\n";
  while (page.size() + padding.size() < kPageBytes)
    padding += "var xtoggle = function(a) { return a < 3 && a > 1 ? '<li class=work>' : \"</li>\"; };\n";
  padding += "</script>\n";
  page.insert(page.find("</head>"), padding);
  return page;
}

void RunWorksPage(benchmark::State& state, const std::string& bytes) {
  wxInitializer init;
  wxLogNull quiet;
  RegisterAO3FilterKinds();
  BenchCatalogue catalogue;
  if (!catalogue.Ok()) {
    state.SkipWithError("no catalogue");
    return;
  }
  const wxString page = wxString::FromUTF8(bytes.data(), bytes.size());
  PageSink sink;
  vxAO3Search search;
  search.SetData(catalogue.Holder(), 0);
  // Default filters that keep all works but the one warned for rape, so
  // nearly the whole page goes on to the sort.
  PrepareBenchSearch(search, sink,
                     {"road", "angst", "naruto & sasuke", "summary | work", "~comfort", "hurt & ~fluff", "part",
                      "english"},
                     {{"AO3RatingFilter", "GTME_"}, {"AO3KudoCountFilter", "0;1000000"}, {"AO3WarnFilter", "R"}});
  for (auto _ : state) {
    vxAO3ResColl results(&search);
    wxString error;
    if (!results.CreateItemCollection(page, catalogue.Naruto(), error))
      state.SkipWithError(error.utf8_str());
    else if (results.CollectionAt(0)->GetCount() != kKept)
      state.SkipWithError("the filters kept another number of works");
    sink.Drain();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

void BM_AO3WorksPage(benchmark::State& state) { RunWorksPage(state, ListingPage()); }
BENCHMARK(BM_AO3WorksPage)->Unit(benchmark::kMicrosecond);

// The fetch's check that a listing page came whole (it reaches its </html>
// and its works list closes), asked of every page before it is parsed.
void BM_AO3ListingCutCheck(benchmark::State& state) {
  const std::string bytes = ListingPage();
  const wxString page = wxString::FromUTF8(bytes.data(), bytes.size());
  for (auto _ : state)
    if (AO3ListingCut(page)) state.SkipWithError("the whole page reads as cut");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_AO3ListingCutCheck)->Unit(benchmark::kMicrosecond);

// The listing page with work 2's summary text replaced.
void RunWorksPageWithSummary(benchmark::State& state, const std::string& summary, const std::string& replacement) {
  std::string page = ListingPage();
  const size_t at = page.find(summary);
  if (at == std::string::npos) {
    state.SkipWithError("no summary to replace");
    return;
  }
  page.replace(at, summary.size(), replacement);
  RunWorksPage(state, page);
}

void BM_AO3WorksPageManyLists(benchmark::State& state) {
  std::string lists;
  for (int i = 0; i < 16000; ++i) lists += "<ol><li>x</li></ol>";
  RunWorksPageWithSummary(state, "<p>Summary of work 2.</p>", lists);
}
BENCHMARK(BM_AO3WorksPageManyLists)->Unit(benchmark::kMicrosecond);

// One blurb of 64,000 sibling quotes after its summary: each quote's close
// is found where the walk's last searches left off.
void BM_AO3WorksPageSiblingQuotes(benchmark::State& state) {
  const std::string summary = "<p>Summary of work 2.</p>\n</blockquote>";
  std::string quotes = summary;
  for (int i = 0; i < 64000; ++i) quotes += "\n<blockquote>q</blockquote>";
  RunWorksPageWithSummary(state, summary, quotes);
}
BENCHMARK(BM_AO3WorksPageSiblingQuotes)->Unit(benchmark::kMillisecond);

// The floor: one memmem pass over the page per marker the parse seeks.
void BM_AO3WorksMarkerScan(benchmark::State& state) {
  const std::string bytes = ListingPage();
  ScanMarkers(state, bytes,
              {"<!-- END header -->", "<h2 class=\"heading\">", "<h3 class=\"landmark heading\">Listing Works</h3>",
               "<!--title, author, fandom-->", "<li class=\"work blurb group\" ", "</ol>", "<a href=\"/works/", "</a>",
               "<a rel=\"author\"", "<h5 ", "</h5>", "<span class=\"rating-", "<span class=\"warning-",
               "<span class=\"category-", "<span class=\"complete-", "<p class=\"datetime\">", "<li class='",
               "<a class=\"tag\"", "<blockquote class=\"userstuff summary\">", "<dt class=\"words\">Words:</dt>",
               "<dt class=\"chapters\">Chapters:</dt>", "<dt class=\"kudos\">"});
}
BENCHMARK(BM_AO3WorksMarkerScan)->Unit(benchmark::kMicrosecond);

// 10,000 works: the fixture's 20 blurbs parsed over and over, with every
// fourth work's relationships and fandoms made longer.
std::vector<std::unique_ptr<vxAO3Fanfic>> MakeWorks(const vxGen_CatHolderPtr& catalogue,
                                                    const vxAO3_Category* listing) {
  const wxString page = wxString::FromUTF8(ReadBenchFixture("ao3/works_p1.html"));
  std::vector<wxString> blurbs;
  vxStringParser scan(page, false);
  scan.MovePast("<!-- END header -->");
  wxString blurb;
  while (scan.MovePast("<!--title, author, fandom-->") &&
         scan.GetMovePastPair("<li class=\"work blurb group\" ", "</ol>", blurb)) {
    blurb.Replace("Uzumaki Naruto/Uchiha Sasuke", "Haruno Sakura/Uchiha Sasuke</a></li><li class='relationships'>"
                  "<a class=\"tag\" href=\"/tags/r/works\">Hyuuga Hinata &amp; Uzumaki Naruto</a></li>"
                  "<li class='relationships'><a class=\"tag\" href=\"/tags/r/works\">Uzumaki Naruto/Uchiha Sasuke");
    blurbs.push_back(blurb);
  }
  std::vector<std::unique_ptr<vxAO3Fanfic>> works;
  works.reserve(kWorks);
  for (int i = 0; i < kWorks && !blurbs.empty(); ++i) {
    auto work = std::make_unique<vxAO3Fanfic>(catalogue);
    if (work->SetFromString(blurbs[static_cast<size_t>(i) % blurbs.size()], listing)) works.push_back(std::move(work));
  }
  return works;
}

void RunFilter(benchmark::State& state, const char* type, const char* text) {
  wxInitializer init;
  wxLogNull quiet;
  RegisterAO3FilterKinds();
  BenchCatalogue catalogue;
  const auto works = MakeWorks(catalogue.Holder(), catalogue.Naruto());
  std::unique_ptr<vxBaseFilter> filter(MakeFilter(type, type));
  if (!catalogue.Ok() || works.size() != kWorks || !filter || !filter->FromString(text)) {
    state.SkipWithError("set-up failed");
    return;
  }
  size_t passed = 0;
  for (auto _ : state) {
    for (const auto& work : works) passed += filter->Match(work.get());
  }
  benchmark::DoNotOptimize(passed);
  state.SetItemsProcessed(state.iterations() * kWorks);
}

void BM_AO3PairFilter(benchmark::State& state) { RunFilter(state, "AO3PairFilter", "false;sasuke/naruto,sakura/sasuke"); }
BENCHMARK(BM_AO3PairFilter)->Unit(benchmark::kMillisecond);

void BM_AO3FandomFilter(benchmark::State& state) {
  RunFilter(state, "AO3FandomFilter", "false;~Naruto;Naruto | Harry & ~Bleach");
}
BENCHMARK(BM_AO3FandomFilter)->Unit(benchmark::kMillisecond);

void BM_AO3WarnFilter(benchmark::State& state) { RunFilter(state, "AO3WarnFilter", "VDN"); }
BENCHMARK(BM_AO3WarnFilter)->Unit(benchmark::kMillisecond);

}  // namespace
