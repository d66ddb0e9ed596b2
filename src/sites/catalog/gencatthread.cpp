/*
 * Fills one new catalogue from a list of section pages, advancing its own copy of the list once
 * per page so that the name, type and URL of each fetch come from the same entry.
 */
#include "sites/catalog/gencatthread.h"

vxGenCatThread::vxGenCatThread() { option = true; }

void vxGenCatThread::SetStartData(vxGen_CatHolderPtr holder_, const vxGenSecData& section_list) {
  holder = std::move(holder_);
  seclist = section_list;
}

wxThread::ExitCode vxGenCatThread::Entry() {
  const wxString fn = "vxGenCatThread::Entry";
  threadname = "GEN CAT DOWN";
  TLog(fn, 1);
  TAssertLog(holder != nullptr, fn, "no catalogue to fill");
  seclist.ResetWalk();
  // One page per list entry, which NewPagecount reports back.
  pagecount = seclist.ItemCount();
  SendStart();
  SendTotalCount(pagecount);
  SendLabels("Category", "Getting");
  if (!LoopGet()) return nullptr;
  if (holder->SCount() == 0) {
    // Every page listed nothing: nothing may replace the current catalogue.
    TLog(fn, 2, "no section");
    fetchresult = vxDown::vxfr_PARSE;
    errortext = "No page listed any category!";
    SendDone(vxDown::vxra_FAILED);
    return nullptr;
  }
  SendEnd();
  return nullptr;
}

void vxGenCatThread::PreFetch1() {
  // This advances the walk; CurrType here and CurrUrl in SetUrl then read the entry just reached.
  curr_name = seclist.NextName();
  SendNewItem(static_cast<int>(pageindex), static_cast<int>(pagecount), curr_name);
  curr_type = seclist.CurrType();
  AssignCheckPage(curr_type);
}

void vxGenCatThread::SetUrl() { currenturl = seclist.CurrUrl(); }
