#pragma once
// Worker threads of searches: the page loop of net/threads.h feeding a
// search's result collection, over one source or a walk of categories.
#include "net/threads.h"

class vxResultCollection;
class vxSearchCore;

class vxSingleSearchThreadBase : public vxDownloadThread {
 public:
  bool SetResultsStore(vxResultCollection* results);

 protected:
  vxResultCollection* resultstore = nullptr;
  vxSearchCore* search = nullptr;
};

class vxMultiSearchThreadBase : public vxMultiThreadMixin<vxSingleSearchThreadBase> {
 public:
  void PreFetch2() override {}
  void PostPageAction() override {}
  unsigned long NewPagecount() const override;
};
