#include "core/msgbox.h"

#include <wx/defs.h>
#include <wx/log.h>
#include <wx/thread.h>
#include <mutex>

namespace vxmsg {
namespace {
std::mutex handler_mutex;
Handler& CurrentHandler() {
  static Handler handler;
  return handler;
}
}  // namespace

Handler SetHandler(Handler handler) {
  std::lock_guard<std::mutex> lock(handler_mutex);
  Handler old = CurrentHandler();
  CurrentHandler() = std::move(handler);
  return old;
}

int Show(const wxString& text, const wxString& caption, long style) {
  // The handler opens windows, which belong to the main thread; a worker
  // reports through events instead.
  const bool mainThread = wxIsMainThread();
  wxASSERT_MSG(mainThread, "a message asked for off the main thread: " + caption);
  Handler handler;
  if (mainThread) {
    std::lock_guard<std::mutex> lock(handler_mutex);
    handler = CurrentHandler();
  }
  if (handler) return handler(text, caption, style);
  wxLogMessage("%s: %s", caption, text);
  return (style & wxYES_NO) ? wxYES : wxOK;
}

}  // namespace vxmsg
