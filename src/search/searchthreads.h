#pragma once
// Worker threads of searches: the page loop of net/threads.h feeding a
// search's result collection, over one source or a walk of categories.
#include "net/threads.h"

class vxResultCollection;
class vxSearchCore;

class vxSingleSearchThreadBase : public vxDownloadThread {
 public:
  bool SetResultsStore(vxResultCollection* results);
  // Tells the run's panel how many rows of the page just taken did not
  // read, and why.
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
