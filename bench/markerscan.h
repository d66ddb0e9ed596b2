#pragma once
// The floor of the page benchmarks: one memmem pass over a page per marker
// its parser seeks, and the fixture pages they start from.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

// A page of tests/fixtures (relative path).
inline std::string ReadBenchFixture(const std::string& relative) {
  std::ifstream in(std::string(VORLIX_FIXTURES_DIR) + "/" + relative, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Counts every occurrence of each marker, once per iteration.
inline void ScanMarkers(benchmark::State& state, const std::string& bytes,
                        std::initializer_list<const char*> markers) {
  for (auto _ : state) {
    size_t found = 0;
    for (const char* marker : markers) {
      const size_t length = std::strlen(marker);
      const char* at = bytes.data();
      const char* const stop = bytes.data() + bytes.size();
      while (const void* hit = memmem(at, static_cast<size_t>(stop - at), marker, length)) {
        ++found;
        at = static_cast<const char*>(hit) + length;
      }
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
