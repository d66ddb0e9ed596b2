#pragma once
// A top-level window (a frame or a dialog) that is laid out at its own size
// from its first show, also under a window manager.
#include <wx/toplevel.h>

#include <utility>

// Under a window manager wxGTK holds a window's first show back until the
// manager has told its borders, and meanwhile realizes it at 2 x 1 pixels.
// When it shows the window at last it lays it out at those 2 x 1 pixels
// until the manager's answer to the new size arrives: labels are 0 pixels
// wide and show only "...", a menu bar and a notebook are 1 pixel high, and
// GTK logs criticals. Shown at once, the window is laid out at its own size
// and the manager then adds its borders around it.
// What this gives up: before the manager has reported the borders of one
// window of the kind, the first show places and sizes the window without
// them (the outer window is larger by them and a little off centre); the
// later windows of the kind know them and keep their outer size.
// m_deferShow is a protected member of wxGTK 3.2's top-level window, not a
// documented interface: another version must be looked at again before it
// builds.
template <class TopLevel>
class vxShownAtOnce : public TopLevel {
 public:
  template <class... Args>
  explicit vxShownAtOnce(Args&&... args) : TopLevel(std::forward<Args>(args)...) {
#ifdef __WXGTK__
#if !wxCHECK_VERSION(3, 2, 0) || wxCHECK_VERSION(3, 3, 0)
#error "vxShownAtOnce sets wxGTK 3.2's m_deferShow: check the first show of this wx version."
#endif
    this->m_deferShow = false;
#endif
  }
};
