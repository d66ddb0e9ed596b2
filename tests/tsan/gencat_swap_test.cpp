// A catalogue manager's current catalogue is read by search threads while
// the main thread swaps downloaded catalogues in. Built and run under
// ThreadSanitizer, which fails the program on a data race.
#include <wx/init.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

#include "sites/catalog/gencatmanager.h"

extern "C" const char* __tsan_default_options() { return "halt_on_error=1:exitcode=66"; }

namespace {

class Fandom : public vxGeneralCategory {
 public:
  wxString GetTypeID() const override { return "TsanFandom"; }
  bool AddRestToFile(wxTextFile*) const override { return true; }
  bool ReadRestFromFile(vxFileReader*) override { return true; }
  bool SetFromString(const wxString& entry, const wxString& section) override {
    SetName(entry);
    section_name = section;
    return true;
  }
};

// A section of one fandom, whatever the page says.
class Section : public vxGenSection {
 public:
  Section() : vxGenSection("Media") {}
  wxString GetTypeID() const override { return "TsanSection"; }
  bool ParsePage(const wxString& page) override {
    std::unique_ptr<vxGeneralCategory> fandom = MakeTypedCategory();
    fandom->SetFromString(page, "Media");
    Append(std::move(fandom));
    return true;
  }
  std::unique_ptr<vxGeneralCategory> MakeTypedCategory() const override { return std::make_unique<Fandom>(); }
  bool HandleParsing() override { return true; }
};

bool Download(vxGenCatManager& manager, int n) {
  vxGen_CatHolderPtr fresh = manager.StartNew();
  if (!fresh) return false;
  std::unique_ptr<vxGenSection> section = std::make_unique<Section>();
  section->ParsePage(wxString::Format("Fandom %d", n));
  return fresh->AddSection(section) && manager.NewDone();
}

}  // namespace

int main() {
  wxInitializer init;
  if (!init.IsOk()) return 2;
  vxGenCatManager manager("gencat_swap.dat", "Swap test");
  if (!Download(manager, 0)) return 3;

  // Readers take the current catalogue and look into it, as the search
  // threads do, while the main thread accepts download after download.
  constexpr int kSwaps = 2000;
  std::atomic<bool> done{false};
  std::atomic<unsigned long> reads{0};
  auto read = [&manager, &done, &reads] {
    while (!done.load()) {
      const vxGen_CatHolderPtr current = manager.GetData();
      if (current && current->SCount() == 1 && current->SectionAt(0)->ItemAtIndex(0)) reads.fetch_add(1);
    }
  };
  std::thread first(read);
  std::thread second(read);
  bool swapped = true;
  for (int n = 1; n <= kSwaps && swapped; ++n) swapped = Download(manager, n);
  done.store(true);
  first.join();
  second.join();

  const vxGen_CatHolderPtr last = manager.GetData();
  const bool ok = swapped && last && last->SectionAt(0)->NameAtIndex(0) == wxString::Format("Fandom %d", kSwaps);
  std::printf("%s: %d catalogues swapped in, %lu reads\n", ok ? "passed" : "FAILED", kSwaps, reads.load());
  return ok ? 0 : 1;
}
