/*
 * Routes every message box, text question, directory choice and modal dialog through a replaceable
 * std::function, each kept in its own function-local static slot behind one shared mutex. A setter
 * swaps a new handler in and returns the old one. Each asker copies the current handler under the
 * lock and calls it after the lock is released; with no handler it logs the question and returns a
 * default answer. File errors go through FileErrorText and TitleText before they reach Show, and
 * Show passes all text through PrintableText.
 */
#include "core/msgbox.h"

#include <wx/arrstr.h>
#include <wx/defs.h>
#include <wx/log.h>
#include <wx/thread.h>
#include <mutex>

#include "core/tracelog.h"

namespace vxmsg {
namespace {
// One mutex for all four slots; it guards both the swap in a setter and the copy an asker takes
// before calling.
std::mutex handler_mutex;
// A function-local static is built on first use, so a setter that runs during another file's
// static initialisation still finds a constructed slot.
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
// Moves the old handler out and the new one in under the lock, and returns the old one so that a
// caller can put it back later.
template <class H>
H Swap(H& slot, H handler) {
  std::lock_guard<std::mutex> lock(handler_mutex);
  H old = std::move(slot);
  slot = std::move(handler);
  return old;
}
// Returns a copy, so the handler runs with the lock released; a handler that installs another
// handler then cannot deadlock on this non-recursive mutex.
template <class H>
H Current(const H& slot) {
  std::lock_guard<std::mutex> lock(handler_mutex);
  return slot;
}

// A reader's error line split into its reason and its file; false for any
// other line. The reason may quote a damaged line, so the first place that
// has the whole tail's form is taken; a path comes from the user and is
// taken as it stands.
bool SplitReaderError(const wxString& line, wxString& reason, wxString& path) {
  static const wxString kLine = ", LINE: ";
  static const wxString kFile = ", FILE: ";
  // Tries each ", LINE: " in turn. For "Bad value IN Story, LINE: 12, FILE: a.txt" the digits 12
  // run straight into ", FILE: ", which gives the reason "Bad value" and the path "a.txt". A
  // leading '-' lets "LINE: -1" through.
  for (size_t at = line.find(kLine); at != wxString::npos; at = line.find(kLine, at + 1)) {
    size_t digits = at + kLine.length();
    if (digits < line.length() && line[digits] == '-') ++digits;
    size_t end = digits;
    while (end < line.length() && line[end] >= '0' && line[end] <= '9') ++end;
    if (end == digits || line.compare(end, kFile.length(), kFile) != 0) continue;
    // The reason ends at the last " IN " before the accepted LINE mark; a candidate without one is
    // skipped.
    const size_t in = line.rfind(" IN ", at);
    if (in == wxString::npos) continue;
    reason = line.Left(in);
    path = line.Mid(end + kFile.length());
    return true;
  }
  // A file that did not open has no line and no context.
  const size_t at = line.find(" FILE: ");
  if (at == wxString::npos) return false;
  reason = line.Left(at);
  path = line.Mid(at + 7);
  return true;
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
  // Cleaned before both the handler and the log fallback, so neither one receives a NUL or other
  // control character.
  const wxString shown = PrintableText(text);
  if (handler) return handler(shown, caption, style);
  wxLogMessage("%s: %s", caption, shown);
  return (style & wxYES_NO) ? wxYES : wxOK;
}

wxString TitleText(FileErrorTitle title) {
  switch (title) {
    case FileErrorTitle::FileOpenFailed: return "File Open failed!";
    case FileErrorTitle::ReadingFailed: return "Reading from file failed!";
    case FileErrorTitle::FileError: return "File Error!";
    case FileErrorTitle::FFNCategoryLoading: return "Error in loading FFN Category data!";
    case FileErrorTitle::SkeletonsNotOpened: return "Skeletons File could not be opened!";
    case FileErrorTitle::SkeletonsHadErrors: return "Skeletons File had errors!";
  }
  return "File Error!";
}

void ShowFileError(FileErrorTitle title, const wxString& error, long icon) {
  // The step log gets the error unchanged, with its context and line number; only the box text is
  // rewritten.
  vxXLogMessage("vxmsg::ShowFileError", 1, TitleText(title) + " " + error);
  Show(FileErrorText(error), TitleText(title), wxOK | icon);
}

wxString FileErrorText(const wxString& error) {
  // An escape character of '\0' turns off wxSplit's escaping, so backslashes in Windows paths are
  // not read as escapes.
  wxArrayString lines = wxSplit(error, '\n', '\0');
  for (wxString& line : lines) {
    wxString reason, path;
    if (SplitReaderError(line, reason, path)) line = reason + "\nFile: " + path;
  }
  return wxJoin(lines, '\n', '\0');
}

wxString PrintableText(const wxString& text) {
  const wxUniChar replacement(0xFFFD);
  wxString shown;
  shown.reserve(text.length());
  for (wxUniChar c : text) {
    const wxUint32 code = c.GetValue();
    const bool control =
        (code < 0x20 && code != '\n' && code != '\t') || (code >= 0x7F && code < 0xA0);
    shown += control ? replacement : c;
  }
  return shown;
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
