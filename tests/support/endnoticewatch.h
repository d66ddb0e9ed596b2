#pragma once
// Counts a window's end notices as the windows handle them, and how many of
// them came when the store the window works on was already gone: a store
// freed before its window's last notice is a use after free in waiting.
#include <wx/event.h>
#include <wx/eventfilter.h>

#include <functional>
#include <utility>

namespace vxtest {

class EndNoticeWatch : public wxEventFilter {
 public:
  EndNoticeWatch(std::function<bool(const wxEvent&)> is_end, std::function<bool()> store_gone)
      : is_end_(std::move(is_end)), store_gone_(std::move(store_gone)) {
    wxEvtHandler::AddFilter(this);
  }
  ~EndNoticeWatch() override { wxEvtHandler::RemoveFilter(this); }
  EndNoticeWatch(const EndNoticeWatch&) = delete;
  EndNoticeWatch& operator=(const EndNoticeWatch&) = delete;

  int FilterEvent(wxEvent& event) override {
    if (is_end_(event)) {
      ++notices;
      if (store_gone_()) ++without_store;
    }
    return Event_Skip;
  }

  int notices = 0;
  int without_store = 0;

 private:
  std::function<bool(const wxEvent&)> is_end_;
  std::function<bool()> store_gone_;
};

}  // namespace vxtest
