/*
 * Builds the shared fixture for the site tab tests and drives tabs inside its main frame. SetUp
 * loads settings, points the first results folder at the test's own folder, registers the filter
 * and search kinds and creates the global stores. It also swaps in a path asker fed from `answers`
 * and a popup shower that records menus into `shown`. TearDown destroys the frame, restores both
 * hooks and resets the stores. The row helpers all read result page 32 of the tab's result
 * collection.
 */
#include "sitetabhost.h"

#include <wx/notebook.h>

#include "core/ficmark.h"
#include "core/globalsettings.h"
#include "core/skeleton.h"
#include "filters/makefilter.h"
#include "net/ui/progresspanels.h"
#include "sites/fim/fimgroupfilters.h"
#include "sites/fim/fimgroupsearch.h"
#include "sites/google/googleinfo.h"
#include "sites/google/googlesearch.h"
#include "support/guiwait.h"
#include "tabs/ui/searchtab.h"

namespace gs = globalsettings;

namespace vxtest {

void SiteTabTest::SetUp() {
  TempDirTest::SetUp();
  gs::LoadAllSettings();
  // Results go to the test's own folder.
  (*gs::globaldirs)[0] = wxString::FromUTF8(TempPath());
  RegisterFIMGroupFilterKinds();
  filterglobals::LoadStrings();
  RegisterGoogleSearchKind();
  RegisterFIMGroupSearchKind();
  m_google_info = std::make_unique<GoogleInfo>();
  mainskelc = std::make_unique<vxSkelCollection>();
  ficm::data = std::make_unique<vxFicMarkGroupStore>();
  // Queued paths are handed out oldest first; with the queue empty the asker returns false and
  // leaves `path` untouched.
  previous_asker = VorlixFrame::SetPathAsker([this](const VorlixFrame::FileQuestion&, wxString& path) {
    if (answers.empty()) return false;
    path = wxString::FromUTF8(answers.front());
    answers.erase(answers.begin());
    return true;
  });
  // Menus are recorded instead of shown, so RightClick knows the popup was asked for when `shown`
  // grows.
  previous_shower = vxHtmlResultCollection::SetPopupShower([this](wxWindow*, wxMenu* menu) { shown.push_back(menu); });
}

void SiteTabTest::TearDown() {
  // `frame` is a weak reference that becomes null once the window is deleted; the wait lets that
  // happen before the stores below are reset.
  if (frame) {
    frame->Destroy();
    WaitFor([&] { return !frame; });
  }
  vxHtmlResultCollection::SetPopupShower(previous_shower);
  VorlixFrame::SetPathAsker(previous_asker);
  m_google_info.reset();
  mainskelc.reset();
  ficm::data.reset();
  gs::globaldirs.reset();
  TempDirTest::TearDown();
}

VorlixFrame* SiteTabTest::MakeFrame() {
  frame = new VorlixFrame(nullptr, -1);
  frame->SetSize(1270, 1000);
  frame->Show();
  WaitFor([&] { return frame->IsShown(); });
  return frame.get();
}

wxWindow* SiteTabTest::CurrentPage() const {
  const int at = frame->GetNotebook()->GetSelection();
  // GetSelection is negative when no page is selected, for instance before any tab exists.
  return at < 0 ? nullptr : frame->GetNotebook()->GetPage(static_cast<size_t>(at));
}

void SiteTabTest::SendMenu(int command) {
  SendCommand(frame, command);
  PumpEvents();
}

bool SiteTabTest::RunTab(vxMainSearchGroup* tab) {
  vxProgressPanelBase* panel = tab->GetResultArea()->GetProgressPanel();
  SendCommand(panel->StartStopButton(), vxID_PP_STARTSTOP, wxEVT_BUTTON);
  // Pumping first lets the click's handler start the run, so the wait does not end at once on a
  // run that has not begun.
  PumpEvents();
  return WaitFor([&] { return !tab->RunActive(); });
}

size_t SiteTabTest::Rows(vxMainSearchGroup* tab) const {
  // With no viewer for page 32 there are no rows, and the count is 0.
  vxHtmlResultViewer* page = tab->GetResultArea()->GetResultNotebook()->GetViewer(32);
  return page ? page->GetItemCount() : 0;
}

long SiteTabTest::RowOf(vxMainSearchGroup* tab, const wxString& url) const {
  vxHtmlResultCollection* pages = tab->GetResultArea()->GetResultNotebook();
  for (size_t row = 0; row < Rows(tab); ++row)
    if (pages->GetURL(32, row) == url) return static_cast<long>(row);
  return -1;
}

bool SiteTabTest::RightClick(vxMainSearchGroup* tab, long row) {
  if (row < 0) return false;
  // What a right click on the row posts to its result collection.
  vxHtmlResultCollection* pages = tab->GetResultArea()->GetResultNotebook();
  wxCommandEvent click(vx_HTML_RIGHTCLICK_EVENT, vxID_RIGHTCLICK);
  click.SetInt(32);
  click.SetExtraLong(row);
  click.SetString(pages->GetURL(32, static_cast<unsigned long>(row)));
  const size_t before = shown.size();
  // The event is only queued; the wait ends when the recorded shower has received a new menu.
  pages->GetEventHandler()->AddPendingEvent(click);
  return WaitFor([&] { return shown.size() > before; });
}

bool SiteTabTest::RowColour(vxMainSearchGroup* tab, long row, const char* colour) const {
  // The test is whether the row's HTML contains bgcolor="# followed by `colour`, so callers pass
  // the hex digits without '#'.
  return tab->GetResultArea()->GetResultNotebook()->GetHTML(32, static_cast<unsigned long>(row)).Find(
             wxString("bgcolor=\"#") + colour) != wxNOT_FOUND;
}

}  // namespace vxtest
