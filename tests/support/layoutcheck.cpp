/*
 * Inspects wx windows under GTK for what a user would see cut, cramped or not yet drawn. The
 * collectors walk the window tree depth first, skipping hidden windows and top-level children, and
 * reach book pages only through VisitPages, which shows and lays out each page first. SqueezeWatch
 * records squeezes from size events as they happen. The GTK-level checks find GTK and GDK
 * functions at run time with dlsym and poll through WaitFor, pairing server round trips with
 * frame-clock signals.
 */
#include "support/layoutcheck.h"

#include <dlfcn.h>

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/control.h>
#include <wx/dcclient.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/tooltip.h>
#include <wx/window.h>

#include <algorithm>
#include <memory>

#include "support/guiwait.h"

namespace vxtest {
namespace {

std::string SizeText(const wxSize& size) {
  return std::to_string(size.x) + "x" + std::to_string(size.y);
}

std::string Describe(wxWindow* window) {
  return window->GetName().utf8_string() + " (" +
         wxString(window->GetClassInfo()->GetClassName()).utf8_string() + ")";
}

// Shows each page of the book in turn and hands it to visit; the book ends
// on the page it showed before.
template <class Visit>
void VisitPages(wxBookCtrlBase* book, Visit visit) {
  // Remembered so the book can return to it; when the book had no selection, wxNOT_FOUND, it stays
  // on its last page.
  const int shown = book->GetSelection();
  for (size_t page = 0; page < book->GetPageCount(); ++page) {
    book->SetSelection(page);
    // Each page is laid out and its events handled before the visit, so sizes are those GTK gives
    // a shown page.
    book->GetPage(page)->Layout();
    PumpEvents();
    visit(book->GetPage(page));
  }
  if (shown != wxNOT_FOUND) book->SetSelection(static_cast<size_t>(shown));
  PumpEvents();
}

void Collect(wxWindow* window, std::vector<std::string>& out) {
  if (!window->IsShown()) return;
  // A book's own children are not walked; its pages are reached one by one, each shown while it is
  // checked.
  if (auto* book = dynamic_cast<wxBookCtrlBase*>(window)) {
    VisitPages(book, [&out](wxWindow* page) { Collect(page, out); });
    return;
  }
  // A scrolled window shows its content at the content's own size; what
  // lies inside is checked against that.
  wxSizer* sizer = dynamic_cast<wxScrollHelperBase*>(window) ? nullptr : window->GetSizer();
  if (sizer) {
    const wxSize needs = sizer->GetMinSize();
    const wxSize has = window->GetClientSize();
    // Either direction short is enough: needs 300x40 with has 280x60 is listed.
    if (needs.x > has.x || needs.y > has.y)
      out.push_back(Describe(window) + ": needs " + SizeText(needs) + ", has " + SizeText(has));
  }
  for (wxWindow* child : window->GetChildren())
    if (!child->IsTopLevel()) Collect(child, out);
}

// `left` and `right` bound what the windows above show, in screen
// coordinates; each window narrows them to its own client area.
void CollectBeyond(wxWindow* window, int left, int right, std::vector<std::string>& out) {
  if (!window->IsShown()) return;
  // Only controls are listed; other windows only narrow the bounds for what lies inside them.
  if (dynamic_cast<wxControl*>(window)) {
    const wxRect spans = window->GetScreenRect();
    // A control is judged against the bounds of the windows above it, before its own client area
    // narrows them; GetRight is inclusive, so spans 10..109 fits visible 10..109.
    if (spans.GetLeft() < left || spans.GetRight() > right)
      out.push_back(Describe(window) + ": spans " + std::to_string(spans.GetLeft()) + ".." +
                    std::to_string(spans.GetRight()) + ", visible " + std::to_string(left) + ".." +
                    std::to_string(right));
  }
  const int clientleft = window->ClientToScreen(wxPoint(0, 0)).x;
  // E.g. bounds 0..499 and a client area starting at 20 and 300 wide give 20..319.
  left = std::max(left, clientleft);
  right = std::min(right, clientleft + window->GetClientSize().x - 1);
  if (auto* book = dynamic_cast<wxBookCtrlBase*>(window)) {
    VisitPages(book, [&](wxWindow* page) { CollectBeyond(page, left, right, out); });
    return;
  }
  for (wxWindow* child : window->GetChildren())
    if (!child->IsTopLevel()) CollectBeyond(child, left, right, out);
}

// The widest line of a label's text, in the label's font.
int WidestLine(wxStaticText* label) {
  int widest = 0;
  wxString rest = label->GetLabelText();
  // The do/while measures one line even for an empty text or one without a newline; a trailing
  // newline leaves rest empty and ends the loop without measuring an extra empty line.
  do {
    widest = std::max(widest, label->GetTextExtent(rest.BeforeFirst('\n')).GetWidth());
    rest = rest.AfterFirst('\n');
  } while (!rest.empty());
  return widest;
}

void CollectCut(wxWindow* window, std::vector<std::string>& out) {
  if (!window->IsShown()) return;
  if (auto* book = dynamic_cast<wxBookCtrlBase*>(window)) {
    VisitPages(book, [&out](wxWindow* page) { CollectCut(page, out); });
    return;
  }
  if (auto* label = dynamic_cast<wxStaticText*>(window)) {
    // Only a label too narrow for its widest line is judged; one wide enough passes whatever its
    // flags.
    if (WidestLine(label) > label->GetClientSize().GetWidth()) {
      const wxString text = label->GetLabelText();
      const std::string name = label->GetName().utf8_string() + ": \"" + text.utf8_string() + "\"";
      // With no ellipsize style the cut shows nothing of itself; with one, the tooltip must
      // contain the whole label text, matched as a substring.
      if (!label->HasFlag(wxST_ELLIPSIZE_START | wxST_ELLIPSIZE_MIDDLE | wxST_ELLIPSIZE_END))
        out.push_back(name + " (cut without an ellipsis)");
      else if (!ToolTipOf(label).Contains(text))
        out.push_back(name + " (not whole in its tooltip)");
    }
  }
  for (wxWindow* child : window->GetChildren())
    if (!child->IsTopLevel()) CollectCut(child, out);
}

}  // namespace

std::vector<std::string> CutLabelsWithoutTip(wxWindow* root) {
  std::vector<std::string> out;
  root->Layout();
  PumpEvents();
  CollectCut(root, out);
  return out;
}

std::vector<std::string> BeyondVisibleWidth(wxWindow* page) {
  std::vector<std::string> out;
  page->Layout();
  PumpEvents();
  // Bounds start as the page's own client area in screen coordinates: a client at x 100, 400 wide,
  // gives 100..499.
  const int left = page->ClientToScreen(wxPoint(0, 0)).x;
  CollectBeyond(page, left, left + page->GetClientSize().x - 1, out);
  return out;
}

std::vector<std::string> CrampedWindows(wxWindow* root) {
  std::vector<std::string> out;
  root->Layout();
  PumpEvents();
  Collect(root, out);
  return out;
}

SqueezeWatch::SqueezeWatch(wxWindow* root) { Watch(root); }

SqueezeWatch::~SqueezeWatch() {
  // Windows destroyed meanwhile read as null and are skipped; the others are unbound so no size
  // event reaches this object after it ends.
  for (wxWeakRef<wxWindow>& window : watched_)
    if (window) window->Unbind(wxEVT_SIZE, &SqueezeWatch::OnSize, this);
}

void SqueezeWatch::Watch(wxWindow* window) {
  // Top-level and scrolled windows are not bound, but the walk still goes into their children.
  if (!window->IsTopLevel() && !dynamic_cast<wxScrollHelperBase*>(window)) {
    window->Bind(wxEVT_SIZE, &SqueezeWatch::OnSize, this);
    watched_.emplace_back(window);
  }
  for (wxWindow* child : window->GetChildren())
    if (!child->IsTopLevel()) Watch(child);
}

void SqueezeWatch::OnSize(wxSizeEvent& event) {
  event.Skip();
  auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
  wxSizer* sizer = window ? window->GetSizer() : nullptr;
  if (!sizer) return;
  const wxSize needs = sizer->GetMinSize();
  const wxSize given = window->GetClientSize();
  if (needs.x > given.x || needs.y > given.y)
    squeezed_.push_back(Describe(window) + ": needs " + SizeText(needs) + ", given " + SizeText(given));
}

std::vector<wxButton*> LabelledButtons(wxWindow* root, const std::vector<wxString>& labels) {
  std::vector<wxButton*> out;
  // Each child is matched first, then searched unless top-level, giving depth-first order and
  // leaving out buttons of dialogs owned by root.
  for (wxWindow* child : root->GetChildren()) {
    if (auto* button = dynamic_cast<wxButton*>(child))
      if (std::find(labels.begin(), labels.end(), button->GetLabel()) != labels.end()) out.push_back(button);
    if (!child->IsTopLevel()) {
      std::vector<wxButton*> inner = LabelledButtons(child, labels);
      out.insert(out.end(), inner.begin(), inner.end());
    }
  }
  return out;
}

bool FitsItsLabel(wxButton* button) {
  // A probe button fitted exactly to the same label under the same parent gives the size that
  // label needs; it is dropped as soon as it is measured.
  auto fitted = std::make_unique<wxButton>(button->GetParent(), wxID_ANY, button->GetLabel(),
                                           wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  const wxSize needs = fitted->GetBestSize();
  fitted.reset();
  const wxSize has = button->GetSize();
  // Both directions must hold: a 90x30 button against a need of 80x34 fails.
  return has.x >= needs.x && has.y >= needs.y;
}

namespace {
// GTK's headers are not installed with the toolkit: the few functions the
// check needs are looked up in the GTK the process runs.
struct GtkRect {
  int x, y, width, height;
};

template <class Function>
Function GtkFunction(const char* name) {
  // RTLD_DEFAULT searches the libraries already loaded, so the GTK wx runs on is found; an absent
  // name yields null.
  return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

wxSize GtkAllocation(void* widget) {
  static const auto allocation = GtkFunction<void (*)(void*, GtkRect*)>("gtk_widget_get_allocation");
  GtkRect rect{};
  if (allocation != nullptr && widget != nullptr) allocation(widget, &rect);
  return wxSize(rect.width, rect.height);
}
}  // namespace

namespace {
void* GdkWindowOf(wxWindow* window) {
  static const auto gdkwindow = GtkFunction<void* (*)(void*)>("gtk_widget_get_window");
  return gdkwindow != nullptr ? gdkwindow(window->GetHandle()) : nullptr;
}

// A round trip to the X server: what it sent before is in GDK's queue then,
// and the next events pumped handle it.
void SyncWithServer() {
  static const auto display = GtkFunction<void* (*)()>("gdk_display_get_default");
  static const auto sync = GtkFunction<void (*)(void*)>("gdk_display_sync");
  if (display != nullptr && sync != nullptr && display() != nullptr) sync(display());
}

// GdkFrameClockPhase, GdkWindowState and GConnectFlags values the headers
// would give.
constexpr unsigned kAfterPaintPhase = 1u << 6;
constexpr unsigned kWithdrawnState = 1u << 0;
constexpr int kConnectSwapped = 1 << 1;

// Counts a window's frames, and those in which GTK laid something out.
class FrameCount {
 public:
  explicit FrameCount(void* clock) : clock_(clock) {
    layout_ = Connect("layout", &FrameCount::OnLayout);
    end_ = Connect("after-paint", &FrameCount::OnEnd);
  }
  ~FrameCount() {
    // Both handlers are removed so the clock, should it live on, never calls into a destroyed
    // FrameCount.
    static const auto disconnect = GtkFunction<void (*)(void*, unsigned long)>("g_signal_handler_disconnect");
    for (unsigned long handler : {layout_, end_})
      if (handler != 0) disconnect(clock_, handler);
  }
  FrameCount(const FrameCount&) = delete;
  FrameCount& operator=(const FrameCount&) = delete;

  // Asks for a frame whether or not GTK has anything to do in it.
  void Ask() const {
    static const auto request = GtkFunction<void (*)(void*, unsigned)>("gdk_frame_clock_request_phase");
    if (request != nullptr) request(clock_, kAfterPaintPhase);
  }
  unsigned Frames() const { return frames_; }
  bool LastLaidOut() const { return lastlaidout_; }

 private:
  unsigned long Connect(const char* signal, void (*handler)(FrameCount*)) {
    static const auto connect =
        GtkFunction<unsigned long (*)(void*, const char*, void (*)(), void*, void*, int)>("g_signal_connect_data");
    // Connected swapped, so GTK passes this object as the first argument, which the static
    // handlers take as their only one.
    return connect != nullptr
               ? connect(clock_, signal, reinterpret_cast<void (*)()>(handler), this, nullptr, kConnectSwapped)
               : 0;
  }
  static void OnLayout(FrameCount* count) { count->laidout_ = true; }
  static void OnEnd(FrameCount* count) {
    // At a frame's end the layout flag moves to lastlaidout_ and resets, so LastLaidOut tells only
    // of the frame just ended.
    ++count->frames_;
    count->lastlaidout_ = count->laidout_;
    count->laidout_ = false;
  }

  void* clock_;
  unsigned long layout_ = 0;
  unsigned long end_ = 0;
  unsigned frames_ = 0;
  bool laidout_ = false;
  bool lastlaidout_ = true;
};
}  // namespace

bool LaidOut(wxWindow* window) {
  static const auto mapped = GtkFunction<int (*)(void*)>("gtk_widget_get_mapped");
  static const auto clockof = GtkFunction<void* (*)(void*)>("gdk_window_get_frame_clock");
  if (mapped == nullptr || clockof == nullptr) return false;
  // The frame clock belongs to the GDK window, which exists only once the widget is realized;
  // mapping is waited for too.
  if (!WaitFor([&] { return window->IsShown() && mapped(window->GetHandle()) && GdkWindowOf(window) != nullptr; }))
    return false;
  void* clock = clockof(GdkWindowOf(window));
  if (clock == nullptr) return false;
  FrameCount count(clock);
  // Rounds of: the server's events handled, then a whole frame. Done after
  // a frame that had nothing to lay out.
  bool asked = false;
  unsigned before = 0;
  // Trace: the first poll syncs, notes frames 0 and asks; polls return false until frame 1 ends;
  // if it laid out, another sync and ask follow; when frame 2 ends with nothing laid out, the
  // answer is true.
  return WaitFor([&] {
    if (asked && count.Frames() == before) return false;
    if (asked && !count.LastLaidOut()) return true;
    SyncWithServer();
    before = count.Frames();
    count.Ask();
    asked = true;
    return false;
  });
}

bool Withdrawn(wxWindow* window) {
  static const auto state = GtkFunction<unsigned (*)(void*)>("gdk_window_get_state");
  if (state == nullptr) return false;
  bool synced = false;
  return WaitFor([&] {
    // The first poll only syncs, so the state read later is at least one round trip old; true once
    // wx has hidden the window and GDK reports it withdrawn.
    void* gdkwindow = GdkWindowOf(window);
    if (synced && !window->IsShown() && gdkwindow != nullptr && (state(gdkwindow) & kWithdrawnState) != 0)
      return true;
    SyncWithServer();
    synced = true;
    return false;
  });
}

bool DrawsWholeText(wxControl* control) {
  void* widget = control->GetHandle();
  if (dynamic_cast<wxButton*>(control) != nullptr) {
    // A button's text sits in its inner child widget, whose allocation is what must hold the text.
    static const auto child = GtkFunction<void* (*)(void*)>("gtk_bin_get_child");
    widget = child != nullptr ? child(widget) : nullptr;
  }
  const wxSize text = control->GetTextExtent(control->GetLabelText().BeforeFirst('\n'));
  const wxSize drawn = GtkAllocation(widget);
  // E.g. text 120x17 against a new button label drawn at 1x1 gives false.
  return drawn.x >= text.x && drawn.y >= text.y;
}

namespace {
// What an ellipsized label shows where it is cut.
const wxString& Ellipsis() {
  static const wxString ellipsis = wxString::FromUTF8("\xe2\x80\xa6");
  return ellipsis;
}
}  // namespace

wxString ShownText(wxStaticText* label) {
  const wxString text = label->GetLabelText().BeforeFirst('\n');
  const int width = label->GetClientSize().GetWidth();
  if (label->GetTextExtent(text).GetWidth() <= width) return text;
  const wxString& ellipsis = Ellipsis();
  // Binary search on the count of characters kept, 0..length; mid rounds up so low = mid always
  // moves. E.g. length 10: 5 fits gives low 5, 8 fails gives high 7, and so on; 0 when not even
  // the ellipsis alone fits.
  size_t low = 0, high = text.length();
  while (low < high) {  // the longest start that fits with the ellipsis
    const size_t mid = (low + high + 1) / 2;
    if (label->GetTextExtent(text.Left(mid) + ellipsis).GetWidth() <= width)
      low = mid;
    else
      high = mid - 1;
  }
  return text.Left(low) + ellipsis;
}

bool ShowsStartOf(wxStaticText* label, const wxString& whole) {
  const wxString shown = ShownText(label);
  if (shown == whole) return true;
  // E.g. whole "Report for today" passes when shown is "Report f" with the ellipsis after it; a
  // shown text whose start differs fails.
  return shown.EndsWith(Ellipsis()) && shown.length() > 1 && whole.StartsWith(shown.Left(shown.length() - 1));
}

wxString ToolTipOf(wxWindow* window) {
  const wxToolTip* tip = window->GetToolTip();
  return tip ? tip->GetTip() : wxString();
}

int TitleBarNeeds(const wxWindow* window, const wxString& title) {
  const wxFont bold = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold();
  int width = 0;
  window->GetTextExtent(title, &width, nullptr, nullptr, nullptr, &bold);
  return width + 3 * 24;
}

bool HasGivenSize(const wxWindow* window, const wxSize& size) {
  // The requested size must lie between client and outer size in both directions: given 400x300,
  // client 400x270 and outer 400x300 pass.
  return WaitFor([&] {
    const wxSize outer = window->GetSize();
    const wxSize client = window->GetClientSize();
    return client.x <= size.x && size.x <= outer.x && client.y <= size.y && size.y <= outer.y;
  });
}

bool SettlesAt(const wxWindow* window, const wxSize& client) {
  return WaitFor([&] {
    // A window DC spans what GTK gave the window, not what wx asked for.
    wxWindowDC drawn(const_cast<wxWindow*>(window));
    // wx's client size matches as soon as it is asked for; the DC's only once GTK has given the
    // size, so both are required.
    return drawn.GetSize() == client && window->GetClientSize() == client;
  });
}

}  // namespace vxtest
