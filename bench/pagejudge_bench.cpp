// The judges that read a whole page before any parser: the browser-check
// judge of every fetch and Google's JavaScript-page check, on pages built to
// make a careless scan slow (openings of one element that never close).
#include <benchmark/benchmark.h>

#include <string>

#include "net/pageretriever.h"
#include "sites/google/googlethread.h"

namespace {

std::string Repeated(const std::string& piece, size_t bytes) {
  std::string page = "<html><head><title>Results</title></head><body>";
  while (page.size() < bytes) page += piece;
  return page;
}

void BM_JudgeUnclosedScripts(benchmark::State& state) {
  const std::string page = Repeated("<script>var a = 1;", static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(vxDown::JudgeAnswer(200, page, ""));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_JudgeUnclosedScripts)->Arg(64 << 10)->Arg(512 << 10)->Unit(benchmark::kMillisecond);

void BM_GoogleUnclosedNoscripts(benchmark::State& state) {
  const wxString page =
      wxString::FromUTF8(Repeated("<noscript><p>Please turn scripts on.</p>", static_cast<size_t>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(GoogleNeedsJavaScript(page));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.length()));
}
BENCHMARK(BM_GoogleUnclosedNoscripts)->Arg(64 << 10)->Arg(512 << 10)->Unit(benchmark::kMillisecond);

}  // namespace
