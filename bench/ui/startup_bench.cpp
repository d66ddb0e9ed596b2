// Start-up as the program does it, in a fresh working directory holding
// only the starter files run.sh puts there, and in the same with a
// catalogue ("ffnscat.dat") of the benchmark's argument in entries (20,000
// and 200,000); both in each iteration, so the ratio is taken under the
// same load. Wall time: the X server's share happens outside this process.
//
// BM_StartUpProgram starts the built program and times it to its main
// frame's window being mapped. BM_StartUpInProcess runs the same start
// (StartVorlix) here, timed to the frame's first paint, and splits off what
// the loading of the data files takes. Without a display the benchmarks are
// skipped.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/statusbr.h>
#include <wx/weakref.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/initend.h"
#include "app/ui/startup.h"
#include "app/ui/vorlixframe.h"
#include "ffncattext.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWaitMs = 30000;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

const std::string& Catalogue(int entries) {
  static std::map<int, std::string> texts;
  std::string& text = texts[entries];
  if (text.empty()) text = CatalogueText(ShapeOf(entries));
  return text;
}

// A fresh working directory with the starter files and maybe the catalogue;
// gone again with the object.
class WorkDir {
 public:
  // No catalogue when entries is 0.
  explicit WorkDir(int entries) {
    std::string templ = (fs::temp_directory_path() / "vorlix-startup-XXXXXX").string();
    if (!mkdtemp(templ.data())) return;
    path_ = templ;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(VORLIX_DATA_DIR, ec))
      if (entry.path().extension() == ".dat") fs::copy_file(entry.path(), path_ / entry.path().filename(), ec);
    if (entries > 0) std::ofstream(path_ / "ffnscat.dat", std::ios::binary) << Catalogue(entries);
  }
  ~WorkDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  WorkDir(const WorkDir&) = delete;
  WorkDir& operator=(const WorkDir&) = delete;
  bool Ok() const { return !path_.empty(); }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// Both cases timed per iteration; the counters are the medians (ms) and
// their ratio, the benchmark's own time the sum of both.
struct Pair {
  std::vector<double> without, with;
  void Report(benchmark::State& state, const char* prefix = "") const {
    const double a = Median(without), b = Median(with);
    state.counters[std::string(prefix) + "without_ms"] = a;
    state.counters[std::string(prefix) + "with_ms"] = b;
    if (a > 0) state.counters[std::string(prefix) + "ratio"] = b / a;
  }
};

// ---------------------------------------------------------------- program

// Watches the X server for top-level windows being mapped.
class MapWatcher {
 public:
  MapWatcher() : display_(XOpenDisplay(nullptr)) {
    if (display_) XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
  }
  ~MapWatcher() {
    if (display_) XCloseDisplay(display_);
  }
  MapWatcher(const MapWatcher&) = delete;
  MapWatcher& operator=(const MapWatcher&) = delete;
  bool Ok() const { return display_ != nullptr; }
  void Drop() {
    XSync(display_, False);
    while (XPending(display_)) {
      XEvent event;
      XNextEvent(display_, &event);
    }
  }
  // Waits for a window of frame size to be mapped; false on timeout.
  bool WaitForFrame(Clock::time_point deadline) {
    while (Clock::now() < deadline) {
      while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type != MapNotify) continue;
        XWindowAttributes attrs;
        if (XGetWindowAttributes(display_, event.xmap.window, &attrs) && attrs.width >= 200 && attrs.height >= 200)
          return true;
      }
      fd_set fds;
      FD_ZERO(&fds);
      FD_SET(ConnectionNumber(display_), &fds);
      timeval tv{0, 20000};
      select(ConnectionNumber(display_) + 1, &fds, nullptr, nullptr, &tv);
    }
    return false;
  }

 private:
  Display* display_;
};

// Starts the program in dir; the time to its frame's window, or a negative
// value when it did not come.
double TimeProgram(MapWatcher& watcher, const fs::path& dir) {
  watcher.Drop();
  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) == 0) execl(VORLIX_PROGRAM, VORLIX_PROGRAM, static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid < 0) return -1;
  const bool mapped = watcher.WaitForFrame(start + std::chrono::milliseconds(kWaitMs));
  const double ms = Ms(Clock::now() - start);
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  return mapped ? ms : -1;
}

void BM_StartUpProgram(benchmark::State& state) {
  MapWatcher watcher;
  if (!watcher.Ok()) {
    state.SkipWithError("no display");
    return;
  }
  Pair times;
  for (auto _ : state) {
    double sum = 0;
    for (bool with : {false, true}) {
      WorkDir dir(with ? static_cast<int>(state.range(0)) : 0);
      const double ms = dir.Ok() ? TimeProgram(watcher, dir.Path()) : -1;
      if (ms < 0) {
        state.SkipWithError("the program's window did not come");
        return;
      }
      (with ? times.with : times.without).push_back(ms);
      sum += ms;
    }
    state.SetIterationTime(sum / 1000);
  }
  times.Report(state);
}
BENCHMARK(BM_StartUpProgram)->Arg(20000)->Arg(200000)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- in process

// One start in a fresh directory: the whole time to the frame's first paint
// and the loading alone (ms); false when the frame did not paint.
bool TimeInProcess(int entries, double& total_ms, double& load_ms) {
  WorkDir dir(entries), again(entries);
  if (!dir.Ok() || !again.Ok()) return false;
  const fs::path back = fs::current_path();
  fs::current_path(dir.Path());
  const Clock::time_point start = Clock::now();
  wxWeakRef<VorlixFrame> frame = StartVorlix();
  bool painted = false;
  frame->GetStatusBar()->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
    painted = true;
    event.Skip();
  });
  const Clock::time_point deadline = start + std::chrono::milliseconds(kWaitMs);
  while (!painted && Clock::now() < deadline) {
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);
    if (!painted) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  total_ms = Ms(Clock::now() - start);
  // The loading alone, once more with the frame gone (ends as Quit does).
  frame->Destroy();
  while (frame) wxTheApp->Yield(true);
  WriteAtFinish();
  fs::current_path(again.Path());
  const Clock::time_point load = Clock::now();
  LoadAtStart();
  load_ms = Ms(Clock::now() - load);
  WriteAtFinish();
  fs::current_path(back);
  return painted;
}

void BM_StartUpInProcess(benchmark::State& state) {
  Pair times, loads;
  for (auto _ : state) {
    double sum = 0;
    for (bool with : {false, true}) {
      double total = 0, load = 0;
      if (!TimeInProcess(with ? static_cast<int>(state.range(0)) : 0, total, load)) {
        state.SkipWithError("the frame did not paint");
        return;
      }
      (with ? times.with : times.without).push_back(total);
      (with ? loads.with : loads.without).push_back(load);
      sum += total;
    }
    state.SetIterationTime(sum / 1000);
  }
  times.Report(state);
  loads.Report(state, "load_");
}
BENCHMARK(BM_StartUpInProcess)->Arg(20000)->Arg(200000)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

class BenchApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!getenv("DISPLAY")) {
    std::puts("No display: the start-up benchmarks are skipped (run them under xvfb-run).");
    return 0;
  }
  // A home of our own, so that the default directories made at a first
  // start land there; no accessibility bus to wait for.
  std::string home = (fs::temp_directory_path() / "vorlix-bench-home-XXXXXX").string();
  if (!mkdtemp(home.data())) return 2;
  fs::create_directories(home + "/Documents");
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
  setenv("GTK_A11Y", "none", 1);
  setenv("NO_AT_BRIDGE", "1", 1);
  wxApp::SetInstance(new BenchApp);
  if (wxEntryStart(argc, argv) && wxTheApp->CallOnInit()) {
    benchmark::RunSpecifiedBenchmarks();
    wxTheApp->OnExit();
    wxEntryCleanup();
  } else {
    std::puts("The display could not be opened: the start-up benchmarks are skipped.");
  }
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(home, ec);
  return 0;
}
