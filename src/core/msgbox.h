#pragma once
// Every message box and modal question of the program goes through here, so
// that the engine never opens a window itself and tests can answer instead.
#include <wx/defs.h>
#include <wx/string.h>
#include <functional>

class wxDialog;
class wxWindow;

namespace vxmsg {

// Receives text, caption and wx style flags (wxOK, wxYES_NO, wxICON_*) and
// returns the answer as wxMessageBox does (wxOK, wxYES, wxNO, wxCANCEL).
using Handler = std::function<int(const wxString& text, const wxString& caption, long style)>;

// Installs a handler and returns the previous one.
Handler SetHandler(Handler handler);

// Shows a message through the installed handler. Without one (engine code
// running with no user interface) the text goes to the wx log and the
// answer is wxOK, or wxYES for a question. Main thread only: called from
// another thread it asserts and answers as without a handler.
int Show(const wxString& text, const wxString& caption, long style = wxOK);

// Tells that a file could not be opened, read or written: `caption` is
// one of the fixed titles ("File Open failed!", "Reading from file failed!",
// "File Error!", ...), `error` what the reader or writer found, shown as the
// message (a window manager cuts a long title) with the icon and an OK
// button; the box asks nothing.
void ShowFileError(const wxString& caption, const wxString& error, long icon = wxICON_ERROR);

// Text-entry questions: gets message, caption, proposed answer and the
// parent window, returns the answer or an empty text for Cancel.
using TextHandler = std::function<wxString(const wxString& message, const wxString& caption,
                                           const wxString& proposal, wxWindow* parent)>;
TextHandler SetTextHandler(TextHandler handler);
// Without a handler the question counts as cancelled.
wxString AskText(const wxString& message, const wxString& caption, const wxString& proposal,
                 wxWindow* parent);

// Directory choosers: gets the prompt, the starting directory and the
// parent window, returns the chosen directory or an empty text for Cancel.
using DirHandler =
    std::function<wxString(const wxString& message, const wxString& start, wxWindow* parent)>;
DirHandler SetDirHandler(DirHandler handler);
// Without a handler the choice counts as cancelled.
wxString AskDirectory(const wxString& message, const wxString& start, wxWindow* parent);

// The program's own modal dialogs: runs the dialog and returns its end code.
using DialogHandler = std::function<int(wxDialog& dialog)>;
DialogHandler SetDialogHandler(DialogHandler handler);
// Without a handler the dialog is not shown and the answer is wxID_CANCEL.
int ShowDialog(wxDialog& dialog);

}  // namespace vxmsg
