#pragma once
// Worker threads of searches: the page loop of net/threads.h feeding a
// search's result collection, over one source or a walk of categories.
#include "net/threads.h"

class vxResultCollection;
class vxSearchCore;

// When the page `results` took last left rows out, tells the run's panel
// what the whole run has left out.
void vxSendLeftOut(vxCoreThread& thread, vxResultCollection& results);

class vxSingleSearchThreadBase : public vxDownloadThread {
 public:
  bool SetResultsStore(vxResultCollection* results);
  // Tells the run's panel how many rows the run's pages left out so far,
  // and why.
  void PostPageAction() override;

 protected:
  vxResultCollection* resultstore = nullptr;
  vxSearchCore* search = nullptr;
};

class vxMultiSearchThreadBase : public vxMultiThreadMixin<vxSingleSearchThreadBase> {
 public:
  void PreFetch2() override {}
  unsigned long NewPagecount() const override;
};
