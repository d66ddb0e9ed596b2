// FFN story filters: one filter of every FFN type tested against the
// stories of a listing page (once per fetched story, in the worker thread).
#include <benchmark/benchmark.h>
#include <wx/ffile.h>
#include <wx/init.h>
#include <wx/log.h>

#include <memory>
#include <vector>

#include "core/stringparser.h"
#include "filters/basefilter.h"
#include "filters/makefilter.h"
#include "sites/ffn/ffncategory.h"
#include "sites/ffn/ffnfilters.h"
#include "sites/ffn/ffnitem.h"

namespace {

// Each row gives a filter kind and the settings string its FromString parses, so the loop below
// builds 12 filters.
const char* const kFilters[][2] = {
    {"UrlFilter", "false;true;1;*/s/100?/*;*/s/1003/*"},
    {"WordCountFilter", "1000;50000"},
    {"FFNTagFilter", "Adventure;2;Angst;3;Romance;2"},
    {"AuthorFilter", "Writer | Autor"},
    {"CharacterFilter", "c;Harry | m;sasuke*"},
    {"CategoryFilter", "Naruto"},
    {"CompletedFilter", "true;false"},
    {"LanguageFilter", "English | Spanish"},
    {"FFNRatingFilter", "KT"},
    {"UpdatedDateFilter", "12/31/2023 to 01/01/2015"},
    {"PublishedDateFilter", "12/31/2023 to 01/01/2008"},
    {"FFNFavsFilter", "5;0"},
};

void BM_FFNFilters(benchmark::State& state) {
  wxInitializer init;
  RegisterFFNFilterKinds();
  // wxLogNull silences wx log output until the function returns.
  wxLogNull quiet;
  wxString page;
  wxFFile file(VORLIX_FIXTURES_DIR "/ffn/listing_naruto_p1.html");
  if (!file.IsOpened() || !file.ReadAll(&page, wxConvUTF8)) state.SkipWithError("no fixture");
  // This one category is the context of every story parsed from the page.
  vxFFNSCategory category("anime",
                          "<a href=\"/anime/Naruto/\" title=\"Naruto\">Naruto</a> "
                          "<span class='gray'>(1,234)</span>");
  std::vector<std::unique_ptr<vxFFNItem>> stories;
  vxStringParser scan(page, false);
  wxString entry;
  // Each story is the text between a row's opening marker and its triple closing div. Entries that
  // SetFromString rejects are dropped.
  while (scan.GetDelimited("<div class='z-list zhover zpointer", "</div></div></div>", entry)) {
    auto item = std::make_unique<vxFFNItem>();
    if (item->SetFromString(entry, &category)) stories.push_back(std::move(item));
  }
  if (stories.empty()) state.SkipWithError("no stories");
  std::vector<std::unique_ptr<vxBaseFilter>> filters;
  for (const auto& row : kFilters) {
    filters.emplace_back(MakeFilter(row[0], "bench"));
    // A kind that MakeFilter can't make, or settings that won't parse, skip the benchmark with
    // that kind's name.
    if (!filters.back() || !filters.back()->FromString(row[1])) state.SkipWithError(row[0]);
  }
  size_t passed = 0;
  for (auto _ : state)
    for (const auto& story : stories)
      for (const auto& filter : filters) passed += filter->Match(story.get());
  benchmark::DoNotOptimize(passed);
  // Example: 25 stories × 12 filters counts 300 items per round.
  state.SetItemsProcessed(state.iterations() * stories.size() * filters.size());
}
BENCHMARK(BM_FFNFilters);

}  // namespace
