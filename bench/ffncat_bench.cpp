// The FFN catalogue at full size: reading and writing an "ffnscat.dat" of
// 20,000 categories and 50,000 crossover pairs, parsing one large section
// page, applying a search's picks to it and the updatable results of a run.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/filename.h>
#include <wx/init.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "core/recordio.h"
#include "core/utils.h"
#include "ffncattext.h"
#include "memcount.h"
#include "percounter.h"
#include "sites/ffn/ffncatcoll.h"
#include "sites/ffn/ffncatholder.h"
#include "sites/ffn/ffncatselect.h"
#include "sites/ffn/ffnfilters.h"
#include "sites/ffn/ffnrescoll.h"
#include "sites/ffn/ffnsearch.h"
#include "ffnupdate/ffnbundle.h"
#include "filters/simpleexpr.h"
#include "markerscan.h"
#include "search/itemcollection.h"
#include "pagesink.h"

namespace {

// The temporary name is made once and kept in a static, so every benchmark here writes and reads
// its catalogue at the same path.
wxString BenchPath() {
  static wxString path = wxFileName::CreateTempFileName("vorlix-ffncat-bench");
  return path;
}

bool ReadCatalogue(vxFFN_CatHolder& holder) {
  vxFileReader reader(BenchPath());
  // The && chain stops at the first failure, so the holder is parsed only if the file opened, and
  // the crossover check runs only after a full parse.
  return reader.OpenFile() && holder.GetFromFile(&reader) && holder.CrossIsComplete();
}

void BM_ReadCatalogue(benchmark::State& state) {
  wxInitializer init;
  // The full-size file is written once, before timing. If setup fails, the skip is called before
  // the loop, so no rounds run.
  if (!vxWriteFileSafely(BenchPath(), CatalogueText())) state.SkipWithError("setup failed");
  for (auto _ : state) {
    vxFFN_CatHolder holder;
    if (!ReadCatalogue(holder)) state.SkipWithError("read failed");
  }
  // With kFull {2000, 222}, each read counts 9 × 2000 + 9 × 222 × 26 = 18,000 + 51,948 = 69,948
  // entries.
  state.SetItemsProcessed(state.iterations() * kFull.Entries());
}
BENCHMARK(BM_ReadCatalogue)->Unit(benchmark::kMillisecond);

// Reading catalogues of about 2,000 to 60,000 entries: time per entry and
// the heap's peak while reading against the file's size.
void BM_ReadCatalogueScale(benchmark::State& state) {
  wxInitializer init;
  // The argument is turned into a shape. For 20000: section_cats = 20000/27 + 1 = 741, holders =
  // 40000/702 + 1 = 57, and Entries() gives 6,669 + 13,338 = 20,007.
  const Shape shape = ShapeOf(static_cast<int>(state.range(0)));
  const std::string text = CatalogueText(shape);
  if (!vxWriteFileSafely(BenchPath(), text)) state.SkipWithError("setup failed");
  for (auto _ : state) {
    vxFFN_CatHolder holder;
    if (!ReadCatalogue(holder)) state.SkipWithError("read failed");
  }
  // The heap is watched on one more read, outside the timing.
  double peak = 0, kept = 0;
  {
    PeakHeap heap;
    vxFFN_CatHolder holder;
    ReadCatalogue(holder);
    // Peak and Now are read while the holder is still alive, so Now still includes the catalogue
    // just read.
    peak = static_cast<double>(heap.Peak());
    kept = static_cast<double>(heap.Now());
  }
  state.counters["entries"] = shape.Entries();
  state.counters["per_entry"] = TimePerItem(state, shape.Entries());
  state.counters["file_MB"] = static_cast<double>(text.size()) / 1e6;
  // The catalogue read is kept; the rest of the peak is the reading's own.
  state.counters["peak_per_file"] = peak / static_cast<double>(text.size());
  // Example: a 30 MB peak with 20 MB kept, over a 10 MB file, gives 1.0 bytes of reading overhead
  // per file byte.
  state.counters["reading_per_file"] = (peak - kept) / static_cast<double>(text.size());
  wxRemoveFile(BenchPath());
}
BENCHMARK(BM_ReadCatalogueScale)->Arg(2000)->Arg(20000)->Arg(60000)->Unit(benchmark::kMillisecond);

// One run of the reading program; false when it failed.
struct FreshRead {
  // The three numbers the reading program prints on stdout, in that order.
  double cpu_us = 0, rss_kib = 0, entries = 0;
};
// The program's stdout goes into a pipe, and the child's copy of the read end is closed. An empty
// path passes no argument, which gives the reading-nothing baseline. All output is read to end of
// file before the wait.
bool RunReader(const std::string& path, FreshRead& out) {
  int pipefd[2];
  if (pipe(pipefd) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipefd[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipefd[0]);
  std::string program = VORLIX_CATREAD;
  std::vector<char*> args = {program.data()};
  std::string arg = path;
  if (!path.empty()) args.push_back(arg.data());
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its write end before reading. Otherwise the read loop would never see end of
  // file, because the parent would still hold a writer.
  close(pipefd[1]);
  std::string text;
  char buf[256];
  for (ssize_t n; (n = read(pipefd[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  close(pipefd[0]);
  int status = 0;
  // spawned is tested first, so waitpid never runs with a pid the spawn did not set. Any abnormal
  // or non-zero exit also counts as a failure.
  if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  // The run succeeds only if all three numbers parse.
  return std::sscanf(text.c_str(), "%lf %lf %lf", &out.cpu_us, &out.rss_kib, &out.entries) == 3;
}

// Takes a copy, so the caller's samples stay unsorted. For an even count it takes the upper
// middle: {1, 2, 3, 4} gives 3. An empty vector gives 0.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The catalogue read as the program reads it at start, each time in a new
// process, so that its memory is new to it: the process's CPU time and peak
// memory, less those of the same process reading nothing (in turn with it,
// under the same load), per entry.
void BM_ReadCatalogueFresh(benchmark::State& state) {
  wxInitializer init;
  const Shape shape = ShapeOf(static_cast<int>(state.range(0)));
  if (!vxWriteFileSafely(BenchPath(), CatalogueText(shape))) state.SkipWithError("setup failed");
  const std::string path = BenchPath().utf8_string();
  std::vector<double> cpu, rss, empty_cpu, empty_rss;
  double entries = 0;
  for (auto _ : state) {
    FreshRead empty, full;
    // Each round runs the empty reader and then the full reader back to back, so the subtracted
    // baseline sees the same load. A failure ends the loop.
    if (!RunReader("", empty) || !RunReader(path, full)) {
      state.SkipWithError("the reading program failed");
      break;
    }
    entries = full.entries;
    cpu.push_back(full.cpu_us);
    rss.push_back(full.rss_kib);
    empty_cpu.push_back(empty.cpu_us);
    empty_rss.push_back(empty.rss_kib);
  }
  state.counters["entries"] = entries;
  state.counters["empty_ms"] = Median(empty_cpu) / 1000;
  // CPU medians are in microseconds. Example: 52,000 full and 12,000 empty gives read_ms 40, and
  // over 20,007 entries about 2.0 µs per entry.
  state.counters["read_ms"] = (Median(cpu) - Median(empty_cpu)) / 1000;
  state.counters["us_per_entry"] = (Median(cpu) - Median(empty_cpu)) / entries;
  // RSS is in KiB, so the difference is multiplied by 1024 to give bytes per entry.
  state.counters["bytes_per_entry"] = (Median(rss) - Median(empty_rss)) * 1024 / entries;
  wxRemoveFile(BenchPath());
}
// Five rounds give five pairs of processes per size, which the medians are taken over.
BENCHMARK(BM_ReadCatalogueFresh)->Arg(20000)->Arg(200000)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_WriteCatalogue(benchmark::State& state) {
  wxInitializer init;
  vxFFN_CatHolder holder;
  // The holder is read once, outside timing, so each round times only writing it back.
  if (!vxWriteFileSafely(BenchPath(), CatalogueText()) || !ReadCatalogue(holder)) state.SkipWithError("setup failed");
  for (auto _ : state) {
    std::unique_ptr<wxTextFile> file(GetOpenFile(BenchPath(), true));
    // Each round rewrites the same path with Unix line ends, encoded as UTF-8.
    if (!file || !holder.AddToFile(file.get()) || !file->Write(wxTextFileType_Unix, wxConvUTF8))
      state.SkipWithError("write failed");
  }
  state.SetItemsProcessed(state.iterations() * kFull.Entries());
  wxRemoveFile(BenchPath());
}
BENCHMARK(BM_WriteCatalogue)->Unit(benchmark::kMillisecond);

std::string SectionEntry(int c) {
  // Example for c = 12: the title "Book Title 00012" with the count "(5.2K)", since 12 % 7 = 5 and
  // 12 % 10 = 2.
  return "<div><a href=\"/book/Book-Title-" + Padded(c) + "/\" title=\"Book Title " + Padded(c) + "\">Book Title " +
         Padded(c) + "</a> <span class='gray'>(" + std::to_string(c % 7) + "." + std::to_string(c % 10) +
         "K)</span></div>\n";
}

// A section page in the site's layout: about 130 KB of titles in order, or
// the given number of titles in a fixed shuffled order.
wxString SectionPage(int titles = 0) {
  std::string page =
      "<html><head><title>Books | FanFiction</title><script>var a = '<span class=\\'gray\\'>';</script></head>"
      "<body><div style='width:100%;' class=xcontrast_outer id=content_parent>"
      "<table><tr><td><img src='/static/fcon/script.png' width=16 height=16> Books <hr size=1 noshade>"
      "<TABLE WIDTH='100%'><TR><TD VALIGN=TOP style='line-height:150%;'>\n";
  // With 0, titles are added in order until the page reaches 130 KB. Otherwise the given count is
  // shuffled by an mt19937 with the fixed seed 12345, so every run sees the same order.
  if (titles == 0) {
    for (int c = 0; page.size() < 130 * 1024; ++c) page += SectionEntry(c);
  } else {
    std::vector<int> order(static_cast<size_t>(titles));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(12345));
    for (int c : order) page += SectionEntry(c);
  }
  page += "</TD></TR></TABLE><div id=p_footer class=maxwidth>Help</div></body></html>";
  return wxString::FromUTF8(page);
}

void BM_ParseSectionPage(benchmark::State& state) {
  wxInitializer init;
  const wxString page = SectionPage();
  for (auto _ : state) {
    vxFFNCatCollection coll;
    if (!coll.SetFromPage(page)) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(coll.GetCount());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page.length()));
}
BENCHMARK(BM_ParseSectionPage)->Unit(benchmark::kMillisecond);

void BM_SortSectionPage(benchmark::State& state) {
  wxInitializer init;
  vxFFNCatCollection parsed;
  if (!parsed.SetFromPage(SectionPage())) state.SkipWithError("parse failed");
  for (auto _ : state) {
    // The copy is made with timing paused. Its destruction at the end of the round falls inside
    // the timed part.
    state.PauseTiming();
    std::unique_ptr<vxFFNCatCollection> coll(parsed.MakeFullCopy());
    state.ResumeTiming();
    coll->SortByName();
  }
}
BENCHMARK(BM_SortSectionPage)->Unit(benchmark::kMillisecond);

// The catalogue download's sort at growing sizes, titles shuffled.
void BM_SortByNameShuffled(benchmark::State& state) {
  wxInitializer init;
  vxFFNCatCollection parsed;
  if (!parsed.SetFromPage(SectionPage(static_cast<int>(state.range(0))))) state.SkipWithError("parse failed");
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<vxFFNCatCollection> coll(parsed.MakeFullCopy());
    state.ResumeTiming();
    coll->SortByName();
    // Here the copy is also freed with timing paused, so only SortByName is timed.
    state.PauseTiming();
    coll.reset();
    state.ResumeTiming();
  }
  // Together with Complexity(), this lets the library fit the sort's growth over the three sizes.
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SortByNameShuffled)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Complexity();

// A search's category picks applied to the full catalogue: two whole
// sections, 500 single categories and a name filter every category passes.
void BM_ApplyPicks(benchmark::State& state) {
  wxInitializer init;
  auto holder = std::make_shared<vxFFN_CatHolder>();
  if (!vxWriteFileSafely(BenchPath(), CatalogueText()) || !ReadCatalogue(*holder)) state.SkipWithError("setup failed");
  vxFFNSearch search(holder, 0);
  search.GetSelector()->AddSection("book", true);
  search.GetSelector()->AddSection("tv", true);
  // c runs 0, 2, …, 998, picking 500 anime categories whose names match the catalogue's "Category
  // 00000 of anime" form.
  for (int c = 0; c < 1000; c += 2)
    search.GetSelector()->AddCategory("anime", "Category " + Padded(c) + " of anime", true);
  search.GetSelector()->SetAndFilter(new vxSimpleExpr("c;Category"));
  long picked = 0;
  for (auto _ : state) {
    wxString error;
    if (!search.ApplySelection(error)) state.SkipWithError(error.utf8_str());
    // The count from the last apply is the one reported.
    picked = search.GetNumCats();
  }
  state.counters["categories"] = static_cast<double>(picked);
  wxRemoveFile(BenchPath());
}
BENCHMARK(BM_ApplyPicks)->Unit(benchmark::kMillisecond);

// Updatable results of a run over 1,000 categories with 5 stories each:
// written as a *.vsr (0) and read back against the catalogue (1).
void BM_UpdatableResults(benchmark::State& state) {
  wxInitializer init;
  // The kinds are registered before any bundle is written or read.
  RegisterFFNFilterKinds();
  RegisterFFNSearchKind();
  auto holder = std::make_shared<vxFFN_CatHolder>();
  if (!vxWriteFileSafely(BenchPath(), CatalogueText()) || !ReadCatalogue(*holder)) state.SkipWithError("setup failed");
  PageSink sink;
  vxFFNSearch search(holder, 0);
  PrepareBenchSearch(search, sink, {}, {});
  search.GetSelector()->AddSection("book", true);
  wxString error;
  if (!search.ApplySelection(error)) state.SkipWithError(error.utf8_str());
  const wxString fixture = wxString::FromUTF8(ReadBenchFixture("ffn/listing_naruto_p1.html"));
  vxFFNResColl results(&search);
  search.ResetIndex();
  // The walk starts from ResetIndex. It stops after 1000 categories or when the picked categories
  // run out; the book section alone holds 2000.
  for (int c = 0; c < 1000 && search.NextIndex(); ++c) {
    wxString page = fixture;
    page.Replace("</span>Naruto<div", "</span>" + search.GetCurrCat()->GetName() + "<div");
    // Replace changes every match. With c = 5, each id that begins "/s/100" begins "/s/15"
    // instead, so each category's stories get their own ids.
    page.Replace("/s/100", wxString::Format("/s/%d", 10 + c));
    if (!results.CreateItemCollection(page, search.GetCurrCat(), error)) state.SkipWithError(error.utf8_str());
    sink.Drain();
  }
  const wxString path = BenchPath() + ".vsr";
  const wxDateTime ran(23, wxDateTime::Feb, 2026);
  {
    vxFFN_UpdateBundle bundle;
    bundle.Borrow(&search, &results, ran);
    if (!vxWriteBundle(bundle, path, error)) state.SkipWithError(error.utf8_str());
  }
  for (auto _ : state) {
    // Case 0 times writing the bundle. Case 1 times reading it back, with the catalogue set on the
    // bundle before the read.
    if (state.range(0) == 0) {
      vxFFN_UpdateBundle bundle;
      bundle.Borrow(&search, &results, ran);
      if (!vxWriteBundle(bundle, path, error)) state.SkipWithError(error.utf8_str());
    } else {
      vxFFN_UpdateBundle bundle;
      bundle.SetCatalogue(holder);
      vxFileReader reader(path);
      if (!reader.OpenFile() || !bundle.GetFromFile(&reader)) state.SkipWithError(reader.errortext.utf8_str());
    }
  }
  unsigned long stories = 0;
  // Adds the story counts of every result collection, for the counter.
  for (unsigned n = 0; n < results.NumSCats(); ++n) stories += results.CollectionAt(n)->GetCount();
  state.counters["stories"] = static_cast<double>(stories);
  wxRemoveFile(path);
  wxRemoveFile(BenchPath());
}
BENCHMARK(BM_UpdatableResults)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
