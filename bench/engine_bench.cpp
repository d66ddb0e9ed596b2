// The per-page pipeline of a run: 10,000 items in pages of 25, tested
// against a default filter, sorted into 32 result categories, condensed,
// dispatched to a result handler and appended.
#include <benchmark/benchmark.h>
#include <wx/init.h>
#include <wx/log.h>

#include <memory>

#include "core/resultunit.h"
#include "filters/categories.h"
#include "filters/exprfilter.h"
#include "filters/filtermap.h"
#include "net/threadevent.h"
#include "pagesink.h"
#include "search/searchcore.h"
#include "search/typedcollect.h"

namespace {

// An item with no extra fields: saving and reading its rest succeed doing nothing. Its description
// carries the "w<k>" and "excluded" words the pipeline's categories and filter test.
class BenchItem : public vxBasePD {
 public:
  BenchItem() = default;
  BenchItem(unsigned long itemId, const wxString& title, const wxString& desc) {
    id = itemId;
    SetName(title);
    url = "http://bench.test/s/" + title;
    description = desc;
  }
  wxString GetTypeID() const override { return "BenchItem"; }
  bool AddRestToFile(wxTextFile*) const override { return true; }
  bool ReadRestFromFile(vxFileReader*) override { return true; }
  wxString ToText() const override { return name; }
  wxString ToDisplayHTML() const override { return "<b>" + name + "</b> " + description; }
  bool LoadValues(vxSkeletonParser* parser) const override {
    LoadCoreValues(parser);
    return true;
  }
  void ProcessDescription() override {}
};

// Every site hook is empty or a no-op, so the timed cost is the shared core's filtering, sorting
// and dispatch.
class BenchSearch : public vxSearchCore {
 public:
  BenchSearch() : vxSearchCore(1000) {}
  wxString GetTypeID() const override { return "BenchSearch"; }
  bool AddMiddleToFile(wxTextFile*) const override { return true; }
  bool ReadMiddleFromFile(vxFileReader*) override { return true; }
  void DispatchCategory() override {}
  void MakeLocalSkeleton(vxSkeletonBase*) override {}
  bool LoadValues(vxSkeletonParser* parser, unsigned k) const override {
    LoadCoreValues(parser, k);
    return true;
  }
  wxString GetCatName() const override { return "Bench"; }
  wxString GetCatHeader() const override { return wxString(); }
  wxString GetIndexUrl(unsigned long) const override { return wxString(); }
  wxString GetHTMLHeader(unsigned) const override { return wxString(); }
  int SkeletonKind() const override { return 1; }
};

// Its site page parsers always fail. Items enter only through Feed.
class BenchCollection : public vxTypedCollection<BenchItem> {
 public:
  wxString GetTypeID() const override { return "BenchCollection"; }
  bool AddFirstPage(const wxString&, unsigned long&) override { return false; }
  bool AddPage(const wxString&, unsigned long&) override { return false; }
  bool LoadValues(vxSkeletonParser* parser, unsigned k) const override {
    LoadCoreValues(parser, k);
    return true;
  }
  bool AddDelta(wxTextFile*) const override { return true; }
  bool ReadDelta(vxFileReader*) override { return true; }
  // What a site parser does for one page of ready items.
  unsigned long Feed(unsigned first, unsigned n) {
    // The page index is advanced before NewPage, and pageitemcount is set before
    // PostPageProcessing, whose return value the caller sums as items kept.
    ++pageindex;
    NewPage();
    for (unsigned i = first; i < first + n; ++i) {
      // Example: i = 35 gives "story w3 and w5" (35 % 32 = 3, 245 % 40 = 5). The second word can
      // reach w32 to w39, which no category names.
      wxString desc = wxString::Format("story w%u and w%u", i % 32, (i * 7) % 40);
      // Every tenth item is marked, so the "~excluded" default filter drops 1,000 of the 10,000.
      if (i % 10 == 0) desc += " excluded";
      AppendToPage(std::make_unique<BenchItem>(i, wxString::Format("Title %u", i), desc));
      ++grandtotal;
    }
    pageitemcount = n;
    return PostPageProcessing();
  }
};

void BM_PagePipeline(benchmark::State& state) {
  wxInitializer init;
  wxLogNull quiet;
  BenchSearch search;
  search.MakeEmpty();
  // The default map is pointed at the local map before the filter is linked to it and added. The
  // filter object is handed to AddFilter and not deleted here.
  search.GetDefaultMap()->SetMapPtr(search.GetLocalMap());
  auto* exclude = new vxExpressionFilter();
  exclude->SetName("NotExcluded");
  exclude->SetFiltermapLink(search.GetLocalMap());
  exclude->FromString("~excluded");
  size_t pos = 0;
  search.GetDefaultMap()->AddFilter(exclude, pos);
  vxCategories* cats = search.GetCategories();
  for (unsigned k = 0; k < 32; ++k)
    cats->AddNewCategory(wxString::Format("c%u", k))->FromString(wxString::Format("w%u", k));
  PageSink display;
  search.SetResultHandler(&display, cats->UsesDefault(), cats->GetCount());
  // CopyLoad comes last, after the filter, the 32 categories and the result handler are all in
  // place.
  search.CopyLoad();
  const unsigned total = 10000;
  const unsigned perpage = 25;
  for (auto _ : state) {
    // A new collection each pass restarts its page index and grand total.
    BenchCollection collection;
    collection.SetSearch(&search);
    unsigned long kept = 0;
    // 400 pages of 25 items.
    for (unsigned first = 0; first < total; first += perpage) kept += collection.Feed(first, perpage);
    // Draining after each pass keeps what the handler received from piling up across passes.
    display.Drain();
    benchmark::DoNotOptimize(kept);
  }
  state.SetItemsProcessed(state.iterations() * total);
}
BENCHMARK(BM_PagePipeline)->Unit(benchmark::kMillisecond);

}  // namespace
