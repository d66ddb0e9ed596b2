#include "support/resultclicks.h"

#include <wx/notebook.h>

#include "search/ui/resultdisplay.h"
#include "support/guiwait.h"

namespace vxtest {

bool RightClickRow(vxHtmlResultCollection* display, unsigned long rcat, unsigned long row) {
  vxHtmlResultViewer* page = display ? display->GetViewer(rcat) : nullptr;
  auto* book = display ? wxDynamicCast(display->FindWindow("notebook"), wxNotebook) : nullptr;
  if (!page || !book) return false;
  book->SetSelection(book->FindPage(page));
  PumpEvents();
  page->ScrollToRow(row);
  PumpEvents();
  const wxRect rect = page->GetItemRect(row);
  if (rect.IsEmpty()) return false;
  wxMouseEvent click(wxEVT_RIGHT_UP);
  click.SetPosition(rect.GetPosition() + wxPoint(5, rect.height / 2));
  click.SetEventObject(page);
  page->GetEventHandler()->ProcessEvent(click);
  return true;
}

}  // namespace vxtest
