#pragma once
// Checks that windows lay out as a user sees them: every page of every
// notebook shown in turn and its contents within its bounds, and buttons as
// large as their labels need.
#include <wx/event.h>
#include <wx/string.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <string>
#include <vector>

class wxButton;
class wxControl;
class wxStaticText;

namespace vxtest {

// Shows every page of every notebook under root in turn (handling the
// events each change brings, so GTK lays the page out) and lists the shown
// windows whose sizer needs more room than the window has, as
// "name (class): needs WxH, has WxH". Scrolled windows scroll instead and
// are not listed; their contents are. Every notebook ends on the page it showed before.
std::vector<std::string> CrampedWindows(wxWindow* root);

// Shows every page of every notebook under page in turn, as CrampedWindows
// does, and lists the shown controls that reach sideways beyond what page,
// or a window between them, shows at its scroll start: a user would have to
// scroll sideways to reach them. Each as "name (class): spans L..R, visible
// L..R" in screen coordinates.
std::vector<std::string> BeyondVisibleWidth(wxWindow* page);

// Shows every page of every notebook under root in turn, as CrampedWindows
// does, and lists the shown labels a line of which is wider than the label
// and that are not cut with "..." (clipped, or wrapped into fewer lines
// than they show), or whose tooltip does not hold their whole text. Each as
// "name: \"text\" (reason)".
std::vector<std::string> CutLabelsWithoutTip(wxWindow* root);

// While it lives, notes every window under root (those there when it was
// made, root itself not when it is a top-level window) that is given a size smaller than its sizer needs, even for a
// moment: GTK refuses to draw a control squeezed below its minimum, and
// whether it says so depends on when it lays out. Scrolled windows scroll
// instead and are not noted. Each as "name (class): needs WxH, given WxH".
class SqueezeWatch {
 public:
  explicit SqueezeWatch(wxWindow* root);
  ~SqueezeWatch();
  SqueezeWatch(const SqueezeWatch&) = delete;
  SqueezeWatch& operator=(const SqueezeWatch&) = delete;

  const std::vector<std::string>& Squeezed() const { return squeezed_; }

 private:
  void Watch(wxWindow* window);
  void OnSize(wxSizeEvent& event);

  std::vector<wxWeakRef<wxWindow>> watched_;
  std::vector<std::string> squeezed_;
};

// The buttons under root (shown or not) whose label is one of `labels`.
std::vector<wxButton*> LabelledButtons(wxWindow* root, const std::vector<wxString>& labels);

// Whether the button is at least as large as a button fitted exactly to its
// label, in both directions.
bool FitsItsLabel(wxButton* button);

// Whether GTK has laid out the text of a label, or of a button's inner
// label, at a size that holds it. wx's own size of the window can be right
// while GTK has not allocated the text anew: a new button label is then
// drawn at 1 x 1 (the button looks empty), a label at its old width.
bool DrawsWholeText(wxControl* control);

// Whether GTK has laid out a shown top-level window as the X server and
// any window manager left it: the window is mapped, every event the server
// had sent is handled, and a frame of the window has passed in which GTK
// had nothing left to lay out. wx's sizes are right before GTK allocates
// them, and a window manager frames a window shown again some time after it
// is mapped, which GTK lays out once more. The state is waited for.
bool LaidOut(wxWindow* window);
// Whether the X server has unmapped a hidden top-level window and every
// event it had sent is handled. The state is waited for.
bool Withdrawn(wxWindow* window);

// The text a label shows in the width it has: all of it when it fits, else
// the longest start that fits with the "..." of an ellipsized label. Only
// the first line of a label that breaks lines.
wxString ShownText(wxStaticText* label);
// The label shows `whole`, or where it is too narrow a start of it cut
// with the ellipsis.
bool ShowsStartOf(wxStaticText* label, const wxString& whole);
// The tooltip of a window: what the pointer reaches; empty when none.
wxString ToolTipOf(wxWindow* window);

// The width a window manager's title bar needs for a title: the title in
// bold beside the bar's close, maximise and minimise buttons. A top-level
// window narrower than this has its title cut.
int TitleBarNeeds(const wxWindow* window, const wxString& title);

// Whether a top-level window has the size it was given: its outer size, or
// its client size when it was shown before the window manager had told the
// borders of its kind of window (the manager then adds them around it), or
// between the two when GTK guessed those borders from another kind of
// window and the manager's answer differed. The manager decorates a window
// after its first layout: the size is waited for.
bool HasGivenSize(const wxWindow* window, const wxSize& size);

// Whether a shown top-level window without bars has come to the client size
// it was given last. wx takes a new size at once, but GTK gives it only
// once the X server answered the resize; until then GTK may lay the window
// out again at the size it had, and a frame sizes its only child to that.
// The size is waited for.
bool SettlesAt(const wxWindow* window, const wxSize& client);

}  // namespace vxtest
