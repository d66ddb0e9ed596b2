// The fic updater's check phase without its pauses: reading 2,000 fic files
// of about 20 KB each and the information block each holds (the block in
// the page's head, as the starter fic skeleton places it).
#include <benchmark/benchmark.h>

#include <wx/init.h>

#include <cstdlib>
#include <string>

#include "core/utils.h"
#include "fics/ficblock.h"
#include "sites/ffn/ffnficextract.h"

namespace {

// The write loop and both count checks all use this count, so a change here changes how many files
// are expected back as well as how many are written.
constexpr unsigned kFiles = 2000;

// Builds one fic file: a head holding the extract's text form, then paragraphs repeated until the
// whole text reaches 20 KB, then the closing tags. Each file differs only by its id, which appears
// in the title, the file-name core and the fic id.
std::string FicFile(unsigned id) {
  vxFicExtract_FFN extract;
  extract.fic_id = id;
  extract.part_count = 12;
  extract.fic_title = "Night Watch & the lanterns; part " + std::to_string(id);
  extract.author_name = "kestrel";
  extract.author_id = 77;
  extract.updated_date = wxDateTime(17, wxDateTime::May, 2009);
  extract.fname_core = "Night_Watch_" + std::to_string(id);
  std::string text = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Night Watch</title>\n";
  // The text form goes inside the head, before the head closes, so the reader has to locate the
  // block in the head rather than in the body.
  text += extract.MakeTextForm().ToStdString(wxConvUTF8);
  text += "</head>\n<body>\n";
  // The size check counts the head too, so the body gets only what is left of 20 KB, and the last
  // paragraph can overshoot it slightly.
  while (text.size() < 20 * 1024)
    text += "<p>The lanterns were lit one by one &amp; the watch went on; \"night\" fell over the town.</p>\n";
  return text + "</body>\n</html>\n";
}

void BM_FicUpdateReadBlocks(benchmark::State& state) {
  wxInitializer init;
  char folder_template[] = "/tmp/vorlix_ficupdate_bench_XXXXXX";
  const char* folder = mkdtemp(folder_template);
  if (!folder) {
    state.SkipWithError("no temporary folder");
    return;
  }
  // Sums the written sizes once, so the bytes-processed figure reflects the real files.
  int64_t bytes = 0;
  for (unsigned i = 0; i < kFiles; ++i) {
    const std::string text = FicFile(1000 + i);
    bytes += static_cast<int64_t>(text.size());
    vxWriteFileSafely(wxString::Format("%s/fic_%u.html", folder, i), text);
  }
  wxArrayString files, refused;
  vxListHtmlFiles(folder, files, refused, [] { return false; });
  // When the count is wrong, the timed loop does not run at all.
  if (files.GetCount() != kFiles) state.SkipWithError("the files were not written");
  for (auto _ : state) {
    unsigned read = 0;
    for (const wxString& path : files) {
      wxString text, block;
      vxBlockRead how = vxBlockRead::vxbr_UNREADABLE;
      // The chain stops at the first step that fails, so a file counts only when it reads, holds a
      // block and that block reads.
      if (FromFile(text, path) && vxFindInfoBlock(text, block) && vxReadInfoBlock(block, how)) ++read;
    }
    if (read != kFiles) state.SkipWithError("a block did not read");
    benchmark::DoNotOptimize(read);
  }
  // Each iteration reads every file once: 2,000 items and all their bytes.
  state.SetItemsProcessed(state.iterations() * kFiles);
  state.SetBytesProcessed(state.iterations() * bytes);
  std::string cleanup = std::string("rm -rf ") + folder;
  benchmark::DoNotOptimize(std::system(cleanup.c_str()));
}
BENCHMARK(BM_FicUpdateReadBlocks)->Unit(benchmark::kMillisecond);

}  // namespace
