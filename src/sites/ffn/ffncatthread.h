#pragma once
// Downloads a new FFN catalogue: the 9 section pages, the 9 crossover
// section pages, then the crossover list of every crossover holder, taking
// unchanged lists over from the current catalogue instead of fetching them.
#include <wx/string.h>

#include "net/threads.h"
#include "sites/ffn/ffncatmanager.h"

// Bad-page check: a catalogue page cut short (no footer) is fetched again.
bool FFNCatPageCheck(const wxString& page);
// Missing-page check: a holder whose crossover list the site does not show.
bool FFNCat_MissingCheck(const wxString& page);

class vxFFNCategoryThread : public vxMultiDownloadThread {
 public:
  vxFFNCategoryThread();

  // Before Run: the catalogue to fill and the current one (may be null);
  // the thread keeps both alive until it ends.
  void SetStartData(vxFFN_CatHolderPtr new_catalogue, vxFFN_CatHolderPtr old_catalogue);

  ExitCode Entry() override;
  void PreFetch1() override;
  void PreFetch2() override;
  void SetUrl() override;
  bool ProcessPage() override;
  unsigned long NewPagecount() const override;
  void PostPageAction() override {}
  void MissingPageAction() override;

 private:
  bool GetSections(bool crossovers);
  bool GetCrossovers();
  // A category of the panel's gauge: its name and shown place; the
  // category index counts on its own.
  void OpenCategory(const wxString& name, int shown_index, int shown_total);
  // A run that went through every page yet left a holder without its
  // list fails: such a catalogue must not replace the current one.
  bool CheckComplete();

  vxFFN_CatHolderPtr rdata;
  vxFFN_CatHolderPtr oldcat;
  int phase = 0;
};
