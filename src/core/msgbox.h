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
// answer is wxOK, or wxYES for a question. The handler gets the text as
// PrintableText makes it. Main thread only: called from another thread it
// asserts and answers as without a handler.
int Show(const wxString& text, const wxString& caption, long style = wxOK);

// The fixed titles of the boxes that tell of a file that could not be
// opened, read or written. A type of their own, so that a title and a
// message cannot change places.
enum class FileErrorTitle {
  FileOpenFailed,      // "File Open failed!"
  ReadingFailed,       // "Reading from file failed!"
  FileError,           // "File Error!"
  FFNCategoryLoading,  // "Error in loading FFN Category data!"
  SkeletonsNotOpened,  // "Skeletons File could not be opened!"
  SkeletonsHadErrors   // "Skeletons File had errors!"
};
wxString TitleText(FileErrorTitle title);

// Tells that a file could not be opened, read or written: the fixed title,
// and what the reader or writer found as the message (a window manager
// cuts a long title), with the icon and an OK button; the box asks nothing.
// The whole error goes to the step log; the box shows it as FileErrorText
// makes it.
void ShowFileError(FileErrorTitle title, const wxString& error, long icon = wxICON_ERROR);

// A file error as a box shows it: a reader's error line ("reason IN
// context, LINE: n, FILE: path" or "reason FILE: path") becomes the reason
// and, on a line of its own, "File: path"; the code's place and the line
// number are for the step log. Other lines stay as they are.
wxString FileErrorText(const wxString& error);

// The text a box shows of a message: control characters (NULs included)
// become U+FFFD, line breaks and tabs stay. A message may quote a damaged
// file, and the window system would end the text at its first NUL.
wxString PrintableText(const wxString& text);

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
