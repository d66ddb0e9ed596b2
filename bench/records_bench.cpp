// Writing and reading a 100,000-record file: the cost of saving and loading
// large catalogues and result files.
#include <benchmark/benchmark.h>

#include <wx/filename.h>
#include <wx/init.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/baseobj.h"
#include "core/recordio.h"
#include "core/utils.h"

namespace {

constexpr int kRecords = 100000;

// A record shaped like a result item: header, name line, one field line.
class BenchRecord : public vxBaseObj {
 public:
  BenchRecord() = default;
  explicit BenchRecord(unsigned long n)
      : vxBaseObj(n, wxString::Format("Story #%lu; a tale of {things}", n)),
        url(wxString::Format("https://example.net/s/%lu/1/Title", n)),
        rank(n % 25) {
    SetDescription("First line of the summary\nsecond line with a \\ and a ^ in it");
  }
  wxString GetTypeID() const override { return "BenchRecord"; }
  bool AddMiddleToFile(wxTextFile* file) const override {
    vxOutString line;
    line << 5UL << rank << url;
    file->AddLine(line);
    return true;
  }
  bool AddRestToFile(wxTextFile*) const override { return true; }
  bool ReadMiddleFromFile(vxFileReader* reader) override {
    if (!reader->ReadParseLine(3, "BenchRecord::ReadMiddleFromFile")) return false;
    url = reader->lineparse.UnEscStr(2);
    return reader->lineparse.SIntVal(1, rank);
  }
  bool ReadRestFromFile(vxFileReader*) override { return true; }

 private:
  wxString url;
  unsigned long rank = 0;
};

wxString BenchPath() {
  static wxString path = wxFileName::CreateTempFileName("vorlix-records-bench");
  return path;
}

bool WriteAll(const wxString& path) {
  std::unique_ptr<wxTextFile> file(GetOpenFile(path, true));
  if (!file) return false;
  for (int i = 0; i < kRecords; ++i)
    if (!BenchRecord(static_cast<unsigned long>(i)).AddToFile(file.get())) return false;
  return file->Write();
}

void BM_WriteRecords(benchmark::State& state) {
  wxInitializer init;
  for (auto _ : state)
    if (!WriteAll(BenchPath())) state.SkipWithError("write failed");
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_WriteRecords)->Unit(benchmark::kMillisecond);

void BM_ReadRecords(benchmark::State& state) {
  wxInitializer init;
  if (!WriteAll(BenchPath())) state.SkipWithError("write failed");
  for (auto _ : state) {
    vxFileReader reader(BenchPath());
    if (!reader.OpenFile()) state.SkipWithError("open failed");
    BenchRecord record;
    for (int i = 0; i < kRecords; ++i)
      if (!record.GetFromFile(&reader)) {
        state.SkipWithError("read failed");
        break;
      }
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  wxRemoveFile(BenchPath());
}
BENCHMARK(BM_ReadRecords)->Unit(benchmark::kMillisecond);

// Lines that end in a lone CR, in a Latin-1 file (read whole) and a UTF-8
// one (read a piece at a time): the time should grow with the file's size
// only, not with its size times its lines.
void BM_ReadLoneCRLines(benchmark::State& state) {
  wxInitializer init;
  const bool latin1 = state.range(0) != 0;
  const auto lines = static_cast<size_t>(state.range(1));
  std::string text;
  for (size_t n = 0; n < lines; ++n) text += (latin1 ? "caf\xE9 " : "caf\xC3\xA9 ") + std::to_string(n) + std::string(40, 'x') + "\r";
  if (!vxWriteFileSafely(BenchPath(), text)) state.SkipWithError("write failed");
  for (auto _ : state) {
    vxFileReader reader(BenchPath());
    if (!reader.OpenFile()) state.SkipWithError("open failed");
    std::string line;
    for (size_t n = 0; n < lines; ++n)
      if (!reader.ReadLineUtf8(line, "bench")) {
        state.SkipWithError("read failed");
        break;
      }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<benchmark::IterationCount>(lines));
  wxRemoveFile(BenchPath());
}
BENCHMARK(BM_ReadLoneCRLines)
    ->ArgsProduct({{0, 1}, {5000, 20000}})
    ->Unit(benchmark::kMillisecond);

// A file that is one long run of two- or three-byte characters, many times
// what the reader reads at a time, opened and read through: its check as
// UTF-8 should cost time in proportion to the file's size.
void BM_ReadLongNonAsciiRun(benchmark::State& state) {
  wxInitializer init;
  const std::string c = state.range(0) == 2 ? "\xC3\xA9" : "\xE2\x82\xAC";
  const auto megabytes = static_cast<size_t>(state.range(1));
  std::string text;
  text.reserve(megabytes << 20);
  while (text.size() + c.size() <= (megabytes << 20)) text += c;
  if (!vxWriteFileSafely(BenchPath(), text)) state.SkipWithError("write failed");
  for (auto _ : state) {
    vxFileReader reader(BenchPath());
    if (!reader.OpenFile()) state.SkipWithError("open failed");
    std::string line;
    if (!reader.ReadLineUtf8(line, "bench") || line.size() != text.size()) state.SkipWithError("read failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  wxRemoveFile(BenchPath());
}
BENCHMARK(BM_ReadLongNonAsciiRun)
    ->ArgsProduct({{2, 3}, {4, 16}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
