// Filter maps: testing items against a search's default filters (once per
// fetched item, in the worker thread) and loading the global filter groups.
#include <benchmark/benchmark.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include <memory>

#include "../tests/support/exprtestitem.h"
#include "filters/exprfilter.h"
#include "filters/filtermap.h"
#include "filters/mapoffiltermaps.h"

namespace {

// Fill compiles each of these six sources, so a map holds six filters per copy.
const char* const kSources[] = {
    "t;Harry | m;harry potter", "~(slash | yaoi)", "m;time travel* | q;time*",
    "(hurt & comfort) | fluff", "~t;Crossover",    "m;d*o malfoy & ~(abandoned | discontinued)",
};

// Each filter is named after its copy and its source, so names stay distinct across copies. On the
// first source that fails to compile, it returns false and leaves the filters already added in the
// map.
bool Fill(vxFilterMap& map, int copies) {
  for (int c = 0; c < copies; ++c) {
    for (const char* source : kSources) {
      auto filter = std::make_unique<vxExpressionFilter>();
      filter->SetName(wxString::Format("f%d %s", c, source));
      filter->SetFiltermapLink(&map);
      if (!filter->FromString(source)) return false;
      size_t pos = 0;
      // Ownership passes to the map only when AddFilter succeeds; otherwise the unique_ptr deletes
      // the filter at the end of the pass.
      if (map.AddFilter(filter.get(), pos)) static_cast<void>(filter.release());
    }
  }
  return true;
}

// One copy gives six filters. The names are checked and CopyLoad runs before timing, so each
// iteration only matches the three items.
void BM_MatchAll(benchmark::State& state) {
  wxInitializer init;
  wxLogNull quiet;
  vxFilterMap map;
  if (!Fill(map, 1)) state.SkipWithError("compile failed");
  wxString error;
  if (!map.VerifyNames(error, false)) state.SkipWithError("verify failed");
  map.CopyLoad();
  vxtest::TestItem items[] = {
      {"Harry Potter and the Long Way Home",
       "Harry Potter is thrown back in time. Time travel, hurt and comfort, Draco Malfoy."},
      {"A Summer Story", "Fluff and nothing else; a short summer tale with no plot."},
      {"The Crossover", "Slash warning. Abandoned."},
  };
  size_t passed = 0;
  // The running total counts matches over all iterations, which keeps the matching from being
  // optimized away.
  for (auto _ : state)
    for (auto& item : items) passed += map.MatchAll(&item);
  benchmark::DoNotOptimize(passed);
  state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_MatchAll);

// Forty groups of two copies each are written once to a temporary file. The writer's scope ends
// before timing, so each iteration only reads them back.
void BM_ReadGlobalGroups(benchmark::State& state) {
  wxInitializer init;
  wxLogNull quiet;
  const wxString path = wxFileName::CreateTempFileName("vorlix-gfilt-bench");
  {
    vxMapOfFiltermaps groups;
    for (int g = 0; g < 40; ++g) {
      auto group = std::make_unique<vxFilterMap>();
      group->SetName(wxString::Format("Group %d", g));
      if (!Fill(*group, 2)) state.SkipWithError("compile failed");
      // The name is taken before the move, because the pointer is empty afterwards.
      const wxString name = group->GetName();
      groups.Maps()[name] = std::move(group);
    }
    if (!groups.WriteToFile(path)) state.SkipWithError("write failed");
  }
  for (auto _ : state) {
    vxMapOfFiltermaps groups;
    if (!groups.ReadFromFile(path)) state.SkipWithError("read failed");
  }
  // 40 groups × 2 copies × 6 sources = 480 filters per read.
  state.SetItemsProcessed(state.iterations() * 40 * 2 * 6);
  wxRemoveFile(path);
}
BENCHMARK(BM_ReadGlobalGroups)->Unit(benchmark::kMillisecond);

}  // namespace
