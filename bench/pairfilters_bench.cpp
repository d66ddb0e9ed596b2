// Pairing filters over a page-load of story descriptions (text mode), as a
// worker thread tests each fetched item.
#include <benchmark/benchmark.h>
#include <wx/init.h>
#include <wx/log.h>

#include <memory>
#include <vector>

#include "../tests/support/exprtestitem.h"
#include "filters/pairfilters.h"

namespace {

// Every iteration tests this many items, and the items-processed counter is iterations times this.
constexpr int kDescriptions = 10000;

// Indexes are taken modulo 7, so a description's names follow from its number.
const char* const kNames[] = {"Harry", "Hermione", "Draco", "Ginny", "Ron", "Luna", "Snape"};

// Descriptions of everyday length; one in eight names a pair.
std::vector<std::unique_ptr<vxtest::TestItem>> MakeItems() {
  std::vector<std::unique_ptr<vxtest::TestItem>> items;
  items.reserve(kDescriptions);
  for (int i = 0; i < kDescriptions; ++i) {
    wxString text = wxString::Format(
        "Story %d. After the war %s returns to Hogwarts for an eighth year, where nothing is as "
        "it was and %s keeps watching from across the Great Hall. Slow burn, angst, ",
        i, kNames[i % 7], kNames[(i + 3) % 7]);
    // Every eighth description adds a slash pair made of the two names after its first. For i = 0,
    // the text names Harry and Ron and adds "Hermione/Draco. ".
    if (i % 8 == 0) text += wxString::Format("%s/%s. ", kNames[(i + 1) % 7], kNames[(i + 2) % 7]);
    text += "Rated T for language. Complete.";
    items.push_back(std::make_unique<vxtest::TestItem>(wxString::Format("Title %d", i), text));
  }
  return items;
}

template <class Filter>
void RunPairs(benchmark::State& state, std::initializer_list<const char*> sets) {
  wxInitializer init;
  wxLogNull quiet;
  Filter filter;
  // Every filter kind gets the same two specials, so the benchmarks differ only in filter type and
  // namesets.
  filter.AddSpecials("Dramione;Drarry");
  for (const char* set : sets) filter.AddNameset(set);
  // Items are built before the timed loop, so only Match is measured.
  const auto items = MakeItems();
  size_t passed = 0;
  for (auto _ : state) {
    // Match's results are summed, and the sum goes to DoNotOptimize, so the calls cannot be
    // dropped.
    for (const auto& item : items) passed += filter.Match(item.get());
  }
  benchmark::DoNotOptimize(passed);
  state.SetItemsProcessed(state.iterations() * kDescriptions);
}

void BM_PairSingle(benchmark::State& state) {
  RunPairs<vxPairFilterSingle>(state, {"Harry;Potter", "Draco;Malfoy"});
}
BENCHMARK(BM_PairSingle)->Unit(benchmark::kMillisecond);

void BM_PairList(benchmark::State& state) {
  RunPairs<vxPairFilterList>(state, {"Hermione;Granger", "Ron", "Draco", "Snape;Severus"});
}
BENCHMARK(BM_PairList)->Unit(benchmark::kMillisecond);

void BM_PairMultiple(benchmark::State& state) {
  RunPairs<vxPairFilterMultiple>(state, {"Harry", "Hermione", "Draco", "Ginny", "Luna"});
}
BENCHMARK(BM_PairMultiple)->Unit(benchmark::kMillisecond);

}  // namespace
