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
TextHandler& CurrentTextHandler() {
  static TextHandler handler;
  return handler;
}
DirHandler& CurrentDirHandler() {
  static DirHandler handler;
  return handler;
}
DialogHandler& CurrentDialogHandler() {
  static DialogHandler handler;
  return handler;
}
template <class H>
H Swap(H& slot, H handler) {
  std::lock_guard<std::mutex> lock(handler_mutex);
  H old = std::move(slot);
  slot = std::move(handler);
  return old;
}
template <class H>
H Current(const H& slot) {
  std::lock_guard<std::mutex> lock(handler_mutex);
  return slot;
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

void ShowFileError(const wxString& caption, const wxString& error, long icon) {
  Show(error, caption, wxOK | icon);
}

TextHandler SetTextHandler(TextHandler handler) {
  return Swap(CurrentTextHandler(), std::move(handler));
}

wxString AskText(const wxString& message, const wxString& caption, const wxString& proposal,
                 wxWindow* parent) {
  TextHandler handler = Current(CurrentTextHandler());
  if (handler) return handler(message, caption, proposal, parent);
  wxLogMessage("%s: %s", caption, message);
  return wxString();
}

DirHandler SetDirHandler(DirHandler handler) {
  return Swap(CurrentDirHandler(), std::move(handler));
}

wxString AskDirectory(const wxString& message, const wxString& start, wxWindow* parent) {
  DirHandler handler = Current(CurrentDirHandler());
  if (handler) return handler(message, start, parent);
  wxLogMessage("%s: %s", message, start);
  return wxString();
}

DialogHandler SetDialogHandler(DialogHandler handler) {
  return Swap(CurrentDialogHandler(), std::move(handler));
}

int ShowDialog(wxDialog& dialog) {
  DialogHandler handler = Current(CurrentDialogHandler());
  if (handler) return handler(dialog);
  return wxID_CANCEL;
}

}  // namespace vxmsg
