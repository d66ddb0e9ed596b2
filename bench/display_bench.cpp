#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "memcount.h"
#include "percounter.h"
#include "search/displayindex.h"
#include "sites/ffn/ffncategory.h"
#include "sites/ffn/ffncatref.h"
#include "sites/ffn/ffndisplayindex.h"
#include "sites/ffn/ffnsearch.h"

namespace {

const unsigned long kPages = 200;
const unsigned long kPerPage = 250;  // 50,000 results
const unsigned long kScreen = 40;    // rows a page shows at once

// A page of results spread over four result categories and the default one,
// ten pages to a source category.
vxResultUnitVector* MakePage(unsigned long page, unsigned long per_page = kPerPage) {
  auto* v = new vxResultUnitVector;
  v->reserve(per_page);
  for (unsigned long i = 0; i < per_page; ++i) {
    unsigned long id = page * per_page + i;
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

// Categories without results, sent in bundles as an FFN run sends them:
// the cost of each must not depend on how many came before.
void BM_DisplayEmptyCategories(benchmark::State& state) {
  const unsigned long count = static_cast<unsigned long>(state.range(0));
  auto category = std::make_shared<const vxFFNSCategory>();
  size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::unique_ptr<vxBulk_EmptyCatInfo>> bundles;
    for (unsigned long c = 0; c < count; ++c) {
      if (c % vxBulk_EmptyCatInfo::capacity == 0) bundles.push_back(std::make_unique<vxBulk_EmptyCatInfo>());
      bundles.back()->AddCat(category, wxString::Format("<b>Category %lu</b> : ", c), 0);
    }
    auto index = std::make_unique<vxDisplayIndex_FFN>(true, 4);
    state.ResumeTiming();
    {
      PeakHeap heap;
      for (const auto& bundle : bundles) index->AppendEmptCategories(bundle.get());
      bytes = heap.Peak();
    }
    benchmark::DoNotOptimize(index->BlockCount());
    state.PauseTiming();
    index.reset();
    state.ResumeTiming();
  }
  state.counters["per_cat"] = TimePerItem(state, static_cast<double>(count));
  state.counters["bytes_per_cat"] = static_cast<double>(bytes) / static_cast<double>(count);
}
BENCHMARK(BM_DisplayEmptyCategories)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// An update run over a saved index of n blocks: before each saved block a
// new category is put in with a page of its own, as the run finds new
// stories in categories the saved results did not have. The cost of each
// must not depend on how many blocks came before or follow.
void BM_DisplayInsertMidList(benchmark::State& state) {
  const unsigned long count = static_cast<unsigned long>(state.range(0));
  std::vector<std::unique_ptr<vxFFNSCategory>> saved, fresh;
  for (unsigned long c = 0; c < count; ++c) {
    saved.push_back(std::make_unique<vxFFNSCategory>());
    fresh.push_back(std::make_unique<vxFFNSCategory>());
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto index = std::make_unique<vxDisplayIndex_FFN>(true, 4);
    for (unsigned long c = 0; c < count; ++c) {
      index->AppendCategory(MakeCategoryRef(nullptr, saved[c].get()), wxString::Format("<b>Saved %lu</b> : ", c));
      index->AppendResults(vxResultUnitVectorPtr(MakePage(c, 2)), 25);
    }
    std::vector<vxResultUnitVectorPtr> pages;
    for (unsigned long c = 0; c < count; ++c) pages.emplace_back(MakePage(count + c, 2));
    index->SetInsertMode(true);
    state.ResumeTiming();
    for (unsigned long c = 0; c < count; ++c) {
      index->InsertCategory(MakeCategoryRef(nullptr, fresh[c].get()), "<b>New</b> : ");
      index->InsertResults(std::move(pages[c]), 25);
      index->InsertCategory(MakeCategoryRef(nullptr, saved[c].get()), wxString());
    }
    benchmark::DoNotOptimize(index->GetRowCount(0));
    state.PauseTiming();
    index.reset();
    state.ResumeTiming();
  }
  state.counters["per_insert"] = TimePerItem(state, static_cast<double>(count));
}
BENCHMARK(BM_DisplayInsertMidList)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// Results in pages of 25, one source category per 4 pages, each first page
// of a category taking its place among those before.
void BM_DisplayPagesOf25(benchmark::State& state) {
  const unsigned long results = static_cast<unsigned long>(state.range(0));
  const unsigned long per_page = 25;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<vxResultUnitVectorPtr> pages;
    for (unsigned long p = 0; p < results / per_page; ++p) pages.emplace_back(MakePage(p, per_page));
    auto index = std::make_unique<vxDisplayIndex_Basic>(true, 4, he_BLOCKS);
    state.ResumeTiming();
    for (unsigned long p = 0; p < pages.size(); ++p) {
      if (p % 4 == 0)
        index->AppendCategory(wxString::Format("Source %lu", p / 4), wxString::Format("<b>Source %lu</b> : ", p / 4));
      index->AppendResults(std::move(pages[p]), per_page + 2);
    }
    benchmark::DoNotOptimize(index->GetRowCount(0));
    state.PauseTiming();
    index.reset();
    state.ResumeTiming();
  }
  state.counters["per_result"] = TimePerItem(state, static_cast<double>(results));
}
BENCHMARK(BM_DisplayPagesOf25)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
