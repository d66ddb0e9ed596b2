#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "search/displayindex.h"

namespace {

const unsigned long kPages = 200;
const unsigned long kPerPage = 250;  // 50,000 results
const unsigned long kScreen = 40;    // rows a page shows at once

// A page of results spread over four result categories and the default one,
// ten pages to a source category.
vxResultUnitVector* MakePage(unsigned long page) {
  auto* v = new vxResultUnitVector;
  v->reserve(kPerPage);
  for (unsigned long i = 0; i < kPerPage; ++i) {
    unsigned long id = page * kPerPage + i;
    uint32_t marks = (id % 5 == 4) ? 0 : (1u << (id % 5)) | ((id % 7 == 0) ? 2u : 0u);
    v->push_back(new vxResultUnit(
        marks, wxString::Format("https://www.example.net/s/%lu/1/", id),
        wxString::Format("Story %lu", id),
        wxString::Format("<table bgcolor=\"#FFFFFF\" width=100%%><tr><td><b>Story %lu</b> by "
                         "Someone - Rated: T - English - Words: 12,345</td></tr></table>",
                         id),
        id));
  }
  return v;
}

std::unique_ptr<vxDisplayIndex_Basic> FillIndex() {
  auto index = std::make_unique<vxDisplayIndex_Basic>(true, 4, he_BLOCKS);
  for (unsigned long p = 0; p < kPages; ++p) {
    if (p % 10 == 0)
      index->AppendCategory(wxString::Format("Source %lu", p / 10),
                            wxString::Format("<b>Source %lu</b> : ", p / 10));
    index->AppendResults(vxResultUnitVectorPtr(MakePage(p)), kPerPage + 5);
  }
  return index;
}

void BM_DisplayIndexAppend50k(benchmark::State& state) {
  std::unique_ptr<vxDisplayIndex_Basic> index;
  for (auto _ : state) {
    // Making the pages and freeing the last index are not part of adding.
    state.PauseTiming();
    index.reset();
    std::vector<vxResultUnitVectorPtr> pages;
    for (unsigned long p = 0; p < kPages; ++p) pages.emplace_back(MakePage(p));
    state.ResumeTiming();
    index = std::make_unique<vxDisplayIndex_Basic>(true, 4, he_BLOCKS);
    for (unsigned long p = 0; p < kPages; ++p) {
      if (p % 10 == 0)
        index->AppendCategory(wxString::Format("Source %lu", p / 10),
                              wxString::Format("<b>Source %lu</b> : ", p / 10));
      index->AppendResults(std::move(pages[p]), kPerPage + 5);
    }
    benchmark::DoNotOptimize(index->GetRowCount(0));
  }
  state.SetItemsProcessed(state.iterations() * kPages * kPerPage);
}
BENCHMARK(BM_DisplayIndexAppend50k)->Unit(benchmark::kMillisecond);

void BM_DisplayIndexScreenAtEnd(benchmark::State& state) {
  auto index = FillIndex();
  unsigned long rows = index->GetRowCount(0);
  for (auto _ : state) {
    for (unsigned long n = rows - kScreen; n < rows; ++n)
      benchmark::DoNotOptimize(index->GetHTML(0, n));
  }
  state.SetItemsProcessed(state.iterations() * kScreen);
}
BENCHMARK(BM_DisplayIndexScreenAtEnd)->Unit(benchmark::kMicrosecond);

}  // namespace
