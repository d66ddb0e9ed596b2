/*
 * Drives a result collection as a user would and reads back the story ids its pages show.
 */
#include "support/resultclicks.h"

#include <wx/notebook.h>

#include "search/ui/resultdisplay.h"
#include "support/guiwait.h"

namespace vxtest {

bool RightClickRow(vxHtmlResultCollection* display, unsigned long rcat, unsigned long row) {
  vxHtmlResultViewer* page = display ? display->GetViewer(rcat) : nullptr;
  auto* book = display ? dynamic_cast<wxNotebook*>(display->FindWindow("notebook")) : nullptr;
  if (!page || !book) return false;
  // The page's tab is shown and events pumped before scrolling, so the row's rectangle is taken on
  // a visible page.
  book->SetSelection(book->FindPage(page));
  PumpEvents();
  page->ScrollToRow(row);
  PumpEvents();
  const wxRect rect = page->GetItemRect(row);
  if (rect.IsEmpty()) return false;
  wxMouseEvent click(wxEVT_RIGHT_UP);
  // The click lands 5 pixels in from the row's left edge, at half its height.
  click.SetPosition(rect.GetPosition() + wxPoint(5, rect.height / 2));
  click.SetEventObject(page);
  page->GetEventHandler()->ProcessEvent(click);
  return true;
}

std::vector<unsigned long> ShownStoryIds(vxHtmlResultCollection* pages, unsigned long rcat) {
  std::vector<unsigned long> out;
  vxHtmlResultViewer* viewer = pages->GetViewer(rcat);
  for (size_t row = 0; viewer && row < viewer->GetItemCount(); ++row) {
    unsigned long id = 0;
    const wxString url = pages->GetURL(rcat, row);
    const size_t at = url.find("/s/");
    // The id is the number after /s/ up to the next slash; a URL without one adds nothing.
    if (at != wxString::npos && url.Mid(at + 3).BeforeFirst('/').ToULong(&id)) out.push_back(id);
  }
  return out;
}

}  // namespace vxtest
