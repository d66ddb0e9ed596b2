// The FFN catalogue at full size: reading and writing an "ffnscat.dat" of
// 20,000 categories and 50,000 crossover pairs, and parsing one large
// section page.
#include <benchmark/benchmark.h>

#include <wx/filename.h>
#include <wx/init.h>

#include <memory>
#include <string>

#include "core/recordio.h"
#include "core/utils.h"
#include "sites/ffn/ffncatcoll.h"
#include "sites/ffn/ffncatholder.h"

namespace {

constexpr int kSectionCats = 2000;   // per section: 18,000 categories
constexpr int kHoldersPerSection = 222;  // ~2,000 crossover holders
constexpr int kPairsPerList = 25;     // ~50,000 pairs

void AddCategory(std::string& out, unsigned long id, const std::string& name, const std::string& url, int kind,
                 const std::string& section, const std::string& label2 = "", unsigned long id2 = 0) {
  out += "###FFNSCategory;" + std::to_string(id) + ";true\n" + name + ";\n" + url + "\n";
  const std::string label1 = kind == 2 ? name.substr(0, name.find(" and ")) : name;
  out += std::to_string(kind) + ";" + label1 + ";" + std::to_string(id % 5000 + 1) + "\n" + section + "\n";
  if (kind == 2) out += label2 + ";" + std::to_string(id2) + "\n";
  out += "###\n";
}

std::string Padded(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%05d", n);
  return buf;
}

// The text of a complete catalogue file, names already in sorted order.
std::string CatalogueText() {
  std::string out = "###FFN_CatHolder;0;true\nBaseObj Default Name;\n";
  const char* const words[] = {"anime", "book", "cartoon", "comic", "game", "misc", "movie", "play", "tv"};
  for (int s = 0; s < 9; ++s) {
    out += std::string("###FFNCatCollection;0;true\nSection ") + words[s] + ";\n" + std::to_string(kSectionCats) +
           "\n0\n";
    for (int c = 0; c < kSectionCats; ++c) {
      const std::string name = "Category " + Padded(c) + " of " + words[s];
      AddCategory(out, 0, name, "https://www.fanfiction.net/" + std::string(words[s]) + "/C" + Padded(c) + "/", 0,
                  std::string("Section ") + words[s]);
    }
    out += "###\n";
  }
  for (int s = 0; s < 9; ++s) {
    out += std::string("###FFNCatCollection;0;true\nCrossovers ") + words[s] + ";\n" +
           std::to_string(kHoldersPerSection) + "\n1\n";
    for (int h = 0; h < kHoldersPerSection; ++h)
      AddCategory(out, 10000 + s * 1000 + h, "Holder " + Padded(h),
                  "https://www.fanfiction.net/crossovers/H" + Padded(h) + "/" + std::to_string(10000 + s * 1000 + h) + "/",
                  1, std::string("Crossovers ") + words[s]);
    out += "###\n";
  }
  for (int s = 0; s < 9; ++s) {
    out += std::to_string(kHoldersPerSection) + "\n";
    for (int h = 0; h < kHoldersPerSection; ++h) {
      const unsigned long id = 10000 + s * 1000 + h;
      out += "###FFNCatCollection;0;true\nHolder " + Padded(h) + " Crossovers;\n" + std::to_string(kPairsPerList) +
             "\n2\n";
      for (int p = 0; p < kPairsPerList; ++p) {
        const std::string other = "Other " + Padded(p);
        AddCategory(out, id, "Holder " + Padded(h) + " and " + other + " Crossovers",
                    "https://www.fanfiction.net/H_and_O_Crossovers/" + std::to_string(id) + "/" + std::to_string(p + 1) +
                        "/",
                    2, std::string("Crossovers ") + words[s], other, p + 1);
      }
      out += "###\n";
    }
  }
  return out + "###\n";
}

wxString BenchPath() {
  static wxString path = wxFileName::CreateTempFileName("vorlix-ffncat-bench");
  return path;
}

bool ReadCatalogue(vxFFN_CatHolder& holder) {
  vxFileReader reader(BenchPath());
  return reader.OpenFile() && holder.GetFromFile(&reader) && holder.CrossIsComplete();
}

void BM_ReadCatalogue(benchmark::State& state) {
  wxInitializer init;
  if (!vxWriteFileSafely(BenchPath(), CatalogueText())) state.SkipWithError("setup failed");
  for (auto _ : state) {
    vxFFN_CatHolder holder;
    if (!ReadCatalogue(holder)) state.SkipWithError("read failed");
  }
  state.SetItemsProcessed(state.iterations() * (9 * kSectionCats + 9 * kHoldersPerSection * (1 + kPairsPerList)));
}
BENCHMARK(BM_ReadCatalogue)->Unit(benchmark::kMillisecond);

void BM_WriteCatalogue(benchmark::State& state) {
  wxInitializer init;
  vxFFN_CatHolder holder;
  if (!vxWriteFileSafely(BenchPath(), CatalogueText()) || !ReadCatalogue(holder)) state.SkipWithError("setup failed");
  for (auto _ : state) {
    std::unique_ptr<wxTextFile> file(GetOpenFile(BenchPath(), true));
    if (!file || !holder.AddToFile(file.get()) || !file->Write(wxTextFileType_Unix, wxConvUTF8))
      state.SkipWithError("write failed");
  }
  state.SetItemsProcessed(state.iterations() * (9 * kSectionCats + 9 * kHoldersPerSection * (1 + kPairsPerList)));
  wxRemoveFile(BenchPath());
}
BENCHMARK(BM_WriteCatalogue)->Unit(benchmark::kMillisecond);

// A section page of about 130 KB in the site's layout.
wxString SectionPage() {
  std::string page =
      "<html><head><title>Books | FanFiction</title><script>var a = '<span class=\\'gray\\'>';</script></head>"
      "<body><div style='width:100%;' class=xcontrast_outer id=content_parent>"
      "<table><tr><td><img src='/static/fcon/script.png' width=16 height=16> Books <hr size=1 noshade>"
      "<TABLE WIDTH='100%'><TR><TD VALIGN=TOP style='line-height:150%;'>\n";
  for (int c = 0; page.size() < 130 * 1024; ++c)
    page += "<div><a href=\"/book/Book-Title-" + Padded(c) + "/\" title=\"Book Title " + Padded(c) +
            "\">Book Title " + Padded(c) + "</a> <span class='gray'>(" + std::to_string(c % 7) + "." +
            std::to_string(c % 10) + "K)</span></div>\n";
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
    state.PauseTiming();
    std::unique_ptr<vxFFNCatCollection> coll(parsed.MakeFullCopy());
    state.ResumeTiming();
    coll->SortByName();
  }
}
BENCHMARK(BM_SortSectionPage)->Unit(benchmark::kMillisecond);

}  // namespace
