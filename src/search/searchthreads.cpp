#include "search/searchthreads.h"

#include "search/resultcollection.h"

bool vxSingleSearchThreadBase::SetResultsStore(vxResultCollection* results) {
  if (!results) return false;
  resultstore = results;
  search = results->GetSearch();
  return true;
}

void vxSingleSearchThreadBase::PostPageAction() {
  if (resultstore) SendNotice(resultstore->TakeLeftOutNotice());
}

unsigned long vxMultiSearchThreadBase::NewPagecount() const {
  return resultstore ? resultstore->PageTotal() : 0;
}
