// Page scanning and entity decoding: the text work every page parser does.
#include <benchmark/benchmark.h>

#include <wx/filefn.h>

#include <string>
#include <string_view>

#include "core/htmlparse.h"
#include "core/stringparser.h"

namespace {

// About 150 KB of listing markup with the wanted fields near the end.
std::string MakePage() {
  std::string page = "<html><head><title>Listing</title><script>var x = 1;</script></head><body>";
  // Rows are appended until the page reaches 150 KB, so everything appended after the loop sits
  // past every row.
  while (page.size() < 150 * 1024) {
    page +=
        "<div class=\"z-list\"><a class=\"stitle\" href=\"/s/123/1/A-Tale\">A Tale</a> by "
        "<a href=\"/u/9/Author\">Author</a><div class=\"z-indent z-padtop\">Summary text "
        "with some words &amp; more words.<div class=\"xgray\">Rated: T - English - Words: "
        "12,345 - Reviews: 67</div></div></div>\n";
  }
  // The only place any of kMarkers occurs, so each scan has to pass over all the rows to reach it.
  page += "<center><a href=\"?p=1\">1</a> <a href=\"?p=2\">2</a> <a href=\"?p=37\">Last</a>"
          "</center><div id=\"footer\">Total: 1,234 stories</div></body></html>";
  return page;
}

const std::string& Page() {
  // Built once, on first use, and shared by every benchmark here.
  static const std::string page = MakePage();
  return page;
}

// Listed in page order: each search starts where the previous one ended.
const char* const kMarkers[] = {"<center>", "?p=37\">", "</center>", "Total: ", " stories"};

void BM_StringViewFind(benchmark::State& state) {
  const std::string_view page = Page();
  for (auto _ : state) {
    size_t pos = 0;
    for (const char* m : kMarkers) {
      // Each find starts after the previous marker's end, so one iteration walks the page once.
      pos = page.find(m, pos);
      if (pos == std::string_view::npos) state.SkipWithError("marker missing");
      pos += std::char_traits<char>::length(m);
    }
    benchmark::DoNotOptimize(pos);
  }
  state.SetBytesProcessed(state.iterations() * page.size());
}
BENCHMARK(BM_StringViewFind);

void ScanMarkers(benchmark::State& state, vxStringParser& sp) {
  // Every marker but the last is passed with MovePast. The last goes to GetMovePastULong, with the
  // scanner standing just after "Total: ", where the page reads "1,234 stories".
  for (size_t i = 0; i + 1 < std::size(kMarkers); ++i)
    if (!sp.MovePast(kMarkers[i])) state.SkipWithError("marker missing");
  unsigned long total = 0;
  wxString error;
  if (!sp.GetMovePastULong(kMarkers[std::size(kMarkers) - 1], total, error))
    state.SkipWithError("number missing");
  benchmark::DoNotOptimize(total);
}

// Only the scanning: loading the page is not timed.
void BM_ScannerMoves(benchmark::State& state) {
  const wxString page = wxString::FromUTF8(Page().data(), Page().size());
  const bool case_sensitive = state.range(0) != 0;
  vxStringParser sp;
  for (auto _ : state) {
    // ChangeData runs with the clock paused, so only the moves are timed. BM_ScannerLoadAndMoves
    // below times both.
    state.PauseTiming();
    sp.ChangeData(page, case_sensitive);
    state.ResumeTiming();
    ScanMarkers(state, sp);
  }
  state.SetBytesProcessed(state.iterations() * Page().size());
}
BENCHMARK(BM_ScannerMoves)->Arg(1)->Arg(0);

// Loading the page (the lower-cased copy of a case-insensitive scanner
// included) and scanning it.
void BM_ScannerLoadAndMoves(benchmark::State& state) {
  const wxString page = wxString::FromUTF8(Page().data(), Page().size());
  const bool case_sensitive = state.range(0) != 0;
  vxStringParser sp;
  for (auto _ : state) {
    sp.ChangeData(page, case_sensitive);
    ScanMarkers(state, sp);
  }
  state.SetBytesProcessed(state.iterations() * Page().size());
}
BENCHMARK(BM_ScannerLoadAndMoves)->Arg(1)->Arg(0);

bool LoadShippedEntities() {
  const wxString previous = wxGetCwd();
  // The data folder is found relative to the fixtures directory. The previous working directory is
  // restored whether loading succeeds or not.
  wxSetWorkingDirectory(VORLIX_FIXTURES_DIR "/../../data");
  const bool ok = htmlparse::LoadEntities();
  wxSetWorkingDirectory(previous);
  return ok;
}

// A page fragment dense with named, decimal and hexadecimal entities.
wxString EntityPage() {
  wxString text;
  // The fragment repeats until the text holds at least 64K characters.
  while (text.length() < 64 * 1024)
    text += wxS("Caf&eacute; &amp; cr&egrave;me &mdash; &#8220;quoted&#8221; &lt;b&gt; "
                "&#x263A; &hellip; &nbsp;plain words between the entities; &unknown; ");
  return text;
}

void BM_ConvertEntities(benchmark::State& state) {
  if (!LoadShippedEntities()) {
    state.SkipWithError("html_entities.dat not found");
    return;
  }
  const wxString text = EntityPage();
  // Arg 0 runs with keep_markup false, and arg 1 with it true.
  const bool keep_markup = state.range(0) != 0;
  for (auto _ : state) benchmark::DoNotOptimize(htmlparse::ConvertEntities(text, keep_markup));
  // length() counts characters, but the fragment is all ASCII, so it equals the byte count.
  state.SetBytesProcessed(state.iterations() * text.length());
}
BENCHMARK(BM_ConvertEntities)->Arg(0)->Arg(1);

}  // namespace
