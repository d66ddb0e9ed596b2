#include "search/searchthreads.h"

#include "search/resultcollection.h"

bool vxSingleSearchThreadBase::SetResultsStore(vxResultCollection* results) {
  if (!results) return false;
  resultstore = results;
  search = results->GetSearch();
  return true;
}

void vxSingleSearchThreadBase::PostPageAction() {
  if (resultstore) vxSendLeftOut(*this, *resultstore);
}

void vxSendLeftOut(vxCoreThread& thread, vxResultCollection& results) {
  if (!results.TakeLeftOut()) return;
  thread.SendNotice(results.LeftOut().Line(), results.LeftOut().Detail());
}

unsigned long vxMultiSearchThreadBase::NewPagecount() const {
  return resultstore ? resultstore->PageTotal() : 0;
}
