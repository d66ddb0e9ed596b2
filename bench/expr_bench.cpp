// Sorting items into a full set of 32 result categories, as the per-page
// pipeline does for every item a search fetches.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "../tests/support/exprtestitem.h"
#include "filters/categories.h"
#include "filters/exprfilter.h"
#include "filters/filtermap.h"
#include "percounter.h"

namespace {

const char* const kWords[] = {"harry",  "potter", "draco", "malfoy", "hermione", "granger",
                              "ron",    "weasley", "luna", "snape",  "dragon",   "wand",
                              "castle", "summer", "war",   "letter", "owl",      "train"};
// This count is derived from the array, so adding words needs no other change.
constexpr size_t kWordCount = sizeof(kWords) / sizeof(kWords[0]);

wxString Words(size_t seed, size_t count) {
  wxString text;
  for (size_t i = 0; i < count; ++i) {
    if (i) text += (i % 7 == 0) ? ". " : " ";
    // A linear congruential step in size_t. Each word is taken from the bits above the lowest 8.
    // Example: seed 0 becomes 12345, 12345 >> 8 = 48, 48 % 18 = 12, so "castle". Every seventh
    // word is preceded by ". " instead of a space.
    seed = seed * 1103515245u + 12345u;
    text += kWords[(seed >> 8) % kWordCount];
  }
  return text;
}

void BM_SortIntoCategories(benchmark::State& state) {
  vxFilterMap local;
  auto* shared = new vxExpressionFilter();
  shared->SetName("Pairing");
  shared->SetFiltermapLink(&local);
  // Category expressions refer to this filter by its name, Pairing.
  shared->FromString("m;harry draco | m;draco harry | t;drarry");
  size_t pos = 0;
  local.AddFilter(shared, pos);

  vxCategories cats;
  cats.SetLocalMapPtr(&local);
  for (size_t i = 0; i < 32; ++i) {
    wxString a = kWords[i % kWordCount], b = kWords[(i * 5 + 3) % kWordCount];
    wxString source;
    // Four expression shapes cycle. Example: i = 0 gives "harry & ~malfoy", i = 1 gives "m;potter
    // luna | q;luna*", and i = 3 gives "@Pairing@ & malfoy".
    switch (i % 4) {
      case 0: source = a + " & ~" + b; break;
      case 1: source = "m;" + a + " " + b + " | q;" + b + "*"; break;
      case 2: source = "(t;" + a + " | m;" + b + ") & ~m;w?r"; break;
      default: source = "@Pairing@ & " + a; break;
    }
    cats.AddNewCategory(wxString::Format("cat%zu", i))->FromString(source);
  }
  wxString error;
  // The benchmark stops before building items if a named reference does not resolve or loading
  // fails.
  if (!cats.VerifyNames(error) || !cats.CopyLoad()) {
    state.SkipWithError("category set did not verify");
    return;
  }

  std::vector<std::unique_ptr<vxtest::TestItem>> items;
  for (size_t i = 0; i < 10000; ++i) {
    // Different seeds give each item a distinct 4-word title and a 40-word body.
    items.push_back(std::make_unique<vxtest::TestItem>(Words(i, 4), Words(i * 31 + 7, 40)));
  }
  for (auto _ : state) {
    size_t sorted = 0;
    // Only items for which Sort returns true are counted.
    for (auto& item : items) sorted += cats.Sort(item.get()) ? 1 : 0;
    benchmark::DoNotOptimize(sorted);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(items.size()));
  state.counters["per_item"] = TimePerItem(state, double(items.size()));
}
BENCHMARK(BM_SortIntoCategories)->Unit(benchmark::kMillisecond);

}  // namespace
