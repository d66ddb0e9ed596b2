#pragma once
// The worker thread of a FIM story run: the compact listing first (short
// descriptions and the story count, up to the first FIM limit of pages),
// then the normal listing pages into the run's result collection. A failed
// or stopped page ends the run. Once a listing page told how many there
// are, its end counts the page that failed and the pages not searched;
// before that (in the compact pass) it says at which page it ended.
#include <memory>

#include "search/searchthreads.h"
#include "sites/fim/fimlisting.h"

class vxFIMResColl;
class vxFIMSearch;

class vxFIMDThread : public vxSingleSearchThreadBase {
 public:
  vxFIMDThread() = default;

  ExitCode Entry() override;
  void PreFetch1() override;
  void PreFetch2() override {}
  void SetUrl() override;
  bool ProcessPage() override;
  void PostPageAction() override;
  unsigned long NewPagecount() const override;

 private:
  bool DoCompact();

  vxFIMResColl* fimresults = nullptr;  // not owned
  vxFIMSearch* fimsearch = nullptr;    // not owned
  std::unique_ptr<vxFIM_CompactParser> compact;  // during the compact pass only
  bool compactpass = true;
};
