// The AO3 fandom catalogue at full size: reading and writing an
// "ao3mmcat.dat" of 60,000 fandoms (a start-up and Quit cost), parsing and
// sorting a media page of 10,000 fandoms, and turning AND and OR
// expressions into one search slot's marks over 60,000 fandoms.
#include <benchmark/benchmark.h>

#include <wx/filename.h>
#include <wx/init.h>

#include <memory>
#include <string>

#include "core/recordio.h"
#include "core/utils.h"
#include "sites/ao3/ao3catdata.h"
#include "sites/ao3/ao3category.h"
#include "sites/ao3/ao3con.h"
#include "sites/catalog/genpickdata.h"

namespace {

// Each benchmark reads or builds a catalogue of about this many fandoms and counts this many items
// per pass, even when the sections hold a few more.
constexpr int kFandoms = 60000;
constexpr int kPageFandoms = 10000;

const char* const kWords[] = {"Crimson", "Silent", "Lost", "Golden", "Broken", "Hidden", "Last", "Iron"};
const char* const kNouns[] = {"Academy", "Kingdom", "Chronicles", "Legacy", "Saga", "Hearts", "Empire", "Tales"};

// Fandom names in no particular order, a few of them equal but for case.
std::string FandomName(int n) {
  // Example: n = 1 gives kWords[7], kNouns[3] and 7919, so "Iron Legacy 7919".
  std::string name = std::string(kWords[(n * 7) % 8]) + " " + kNouns[(n * 3) % 8] + " " + std::to_string((n * 7919) % 100003);
  // Every 500th name has its first letter lowered, so n = 0 gives "crimson Academy 0". This works
  // because every kWords entry starts with an uppercase ASCII letter.
  if (n % 500 == 0) name[0] = static_cast<char>(name[0] - 'A' + 'a');
  return name;
}

// A media page in the site's layout with `count` fandoms.
wxString MediaPage(int count, int first) {
  // The head holds a script with a literal '<li>' and an escaped ampersand. The parser therefore
  // meets list-like text before the real fandom list begins.
  std::string page =
      "<!DOCTYPE html><html><head><title>Anime &amp; Manga | Archive of Our Own</title>"
      "<script>var x = '<li>';</script></head><body><div id=\"main\"><h2 class=\"heading\">Anime &amp; Manga</h2>"
      "<ol class=\"alphabet fandom index group \">\n<li class=\"letter listbox group\" id=\"letter-A\">"
      "<h3 class=\"heading\">A</h3><ul class=\"tags index group\">\n";
  for (int k = 0; k < count; ++k) {
    const std::string name = FandomName(first + k);
    std::string path = name;
    // In the link path spaces become '+', so "Iron Legacy 7919" links to
    // /tags/Iron+Legacy+7919/works.
    for (char& c : path)
      if (c == ' ') c = '+';
    // Each fandom is followed by two numbers in parentheses. For example, k = 2 writes "(74,102)".
    page += "<li>\n  <a class=\"tag\" href=\"/tags/" + path + "/works\">" + name + "</a>\n  (" +
            std::to_string((k * 37) % 5000) + "," + std::to_string(100 + k % 900) + ")\n</li>\n";
  }
  page += "</ul></li></ol></div><!-- BEGIN footer --><div id=\"footer\"><h3 class=\"landmark heading\">Footer</h3>"
          "</div></body></html>";
  return wxString::FromUTF8(page);
}

vxGen_CatHolderPtr BigCatalogue() {
  auto holder = std::make_shared<vxGen_CatHolder>();
  holder->SetName(ao3_catdata::holder_name);
  // The +1 rounds up, so media_count sections of per fandoms hold at least kFandoms. With 11
  // media, per is 5455 and the total is 60005.
  const int per = kFandoms / static_cast<int>(ao3_catdata::media_count) + 1;
  for (unsigned s = 0; s < ao3_catdata::media_count; ++s) {
    std::unique_ptr<vxGenSection> section = std::make_unique<vxAO3Section>(ao3_catdata::media_names[s]);
    // Section s numbers its fandoms from s*per, so no two sections share a number. A parse or add
    // failure returns null, which every benchmark here treats as a setup error.
    if (!section->ParsePage(MediaPage(per, static_cast<int>(s) * per)) || !holder->AddSection(section)) return nullptr;
  }
  return holder;
}

wxString BenchPath() {
  // The static path is created once per process and shared by the read and write benchmarks.
  static wxString path = wxFileName::CreateTempFileName("vorlix-ao3cat-bench");
  return path;
}

void BM_AO3CatRead(benchmark::State& state) {
  wxInitializer init;
  ao3_catdata::RegisterSectionTypes();
  vxGen_CatHolderPtr holder = BigCatalogue();
  // The file is written once, outside the timed loop, so only reading is measured.
  if (!holder || !vxSaveTextFile(BenchPath(), [&](wxTextFile* f) { return holder->AddToFile(f); }))
    state.SkipWithError("setup failed");
  for (auto _ : state) {
    // A new reader and holder each pass make every pass read the whole file from its start into an
    // empty catalogue.
    vxFileReader reader(BenchPath());
    vxGen_CatHolder read;
    if (!reader.OpenFile() || !read.GetFromFile(&reader)) state.SkipWithError("read failed");
  }
  state.SetItemsProcessed(state.iterations() * kFandoms);
}
BENCHMARK(BM_AO3CatRead)->Unit(benchmark::kMillisecond);

void BM_AO3CatWrite(benchmark::State& state) {
  wxInitializer init;
  vxGen_CatHolderPtr holder = BigCatalogue();
  if (!holder) state.SkipWithError("setup failed");
  for (auto _ : state) {
    if (!vxSaveTextFile(BenchPath(), [&](wxTextFile* f) { return holder->AddToFile(f); }))
      state.SkipWithError("write failed");
  }
  state.SetItemsProcessed(state.iterations() * kFandoms);
  // The write benchmark deletes the shared file. The read benchmark writes it again in its own
  // setup, so run order does not matter.
  wxRemoveFile(BenchPath());
}
BENCHMARK(BM_AO3CatWrite)->Unit(benchmark::kMillisecond);

void BM_AO3MediaPageParseAndSort(benchmark::State& state) {
  wxInitializer init;
  const wxString page = MediaPage(kPageFandoms, 0);
  for (auto _ : state) {
    // A fresh section each pass makes both the parse and the sort start from empty.
    vxAO3Section section("Anime & Manga");
    if (!section.ParsePage(page)) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(section.GetCount());
  }
  // Bytes are the page's UTF-8 length, the same count MediaPage built.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page.utf8_str().length()));
}
BENCHMARK(BM_AO3MediaPageParseAndSort)->Unit(benchmark::kMillisecond);

void BM_ApplyCatPicker(benchmark::State& state) {
  wxInitializer init;
  vxGen_CatHolderPtr holder = BigCatalogue();
  vxGenCat_PickData pick;
  pick.AddSection(ao3_catdata::media_names[0], false);
  pick.AddSection(ao3_catdata::media_names[4], false);
  // Section s starts at s*per, so this is the first fandom of section 9 when there are 11 media.
  pick.AddCategory(ao3_catdata::media_names[9], FandomName(9 * (kFandoms / 11 + 1)), false);
  // A SkipWithError before the loop keeps the loop from running, so a null holder is never
  // dereferenced below.
  if (!holder || !pick.SetAndFilter(std::make_unique<vxSimpleExpr>("Academy | Saga | ~Lost")) ||
      !pick.SetOrFilter(std::make_unique<vxSimpleExpr>("Golden & Hearts")))
    state.SkipWithError("setup failed");
  for (auto _ : state) benchmark::DoNotOptimize(holder->ApplyCatPicker(pick, 3));
  state.SetItemsProcessed(state.iterations() * kFandoms);
}
BENCHMARK(BM_ApplyCatPicker)->Unit(benchmark::kMillisecond);

}  // namespace
