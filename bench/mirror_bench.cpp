// Planning a mirror of two trees of 20,000 entries each: both listings,
// their sort and the merge into a plan, as a run does before its first
// step.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <wx/init.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "mirror/dirupdater.h"

namespace {

namespace fs = std::filesystem;

constexpr int kDirs = 200;
constexpr int kFilesPerDir = 99;  // with its directory, 100 entries a directory

// Source and target trees below one temporary folder, made once: the
// target misses every tenth directory, has an older copy of every seventh
// file and one extra directory of its own.
class Trees {
 public:
  Trees() {
    root = fs::temp_directory_path() / ("vorlix-mirror-bench-" + std::to_string(::getpid()));
    fs::create_directories(root);
    for (int d = 0; d < kDirs; ++d) {
      const std::string dir = "d" + std::to_string(d);
      Make(root / "source" / dir, 1000);
      if (d % 10 != 0) Make(root / "target" / dir, 900);
    }
    Make(root / "target" / "extra", 1000);
  }
  ~Trees() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  wxString Source() const { return wxString::FromUTF8((root / "source").string()); }
  wxString Target() const { return wxString::FromUTF8((root / "target").string()); }

 private:
  static void Make(const fs::path& dir, long olderTime) {
    fs::create_directories(dir);
    for (int f = 0; f < kFilesPerDir; ++f) {
      const fs::path file = dir / ("file" + std::to_string(f) + ".html");
      std::ofstream(file) << f;
      struct timespec times[2];
      times[0].tv_sec = times[1].tv_sec = (f % 7 == 0) ? olderTime : 1000;
      times[0].tv_nsec = times[1].tv_nsec = 0;
      utimensat(AT_FDCWD, file.c_str(), times, 0);
    }
  }
  fs::path root;
};

void BM_PlanMirror20000(benchmark::State& state) {
  wxInitializer init;
  static Trees trees;
  for (auto _ : state) {
    vxDirectoryUpdater updater;
    updater.LoadSource(trees.Source());
    updater.LoadTarget(trees.Target());
    updater.CompareSourceAndTarget();
    benchmark::DoNotOptimize(updater.TargetCount());
  }
}
BENCHMARK(BM_PlanMirror20000)->Unit(benchmark::kMillisecond);

}  // namespace
