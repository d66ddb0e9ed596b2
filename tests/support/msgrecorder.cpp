/*
 * Takes over the message, text, folder and dialog prompts of vxmsg for as long as the object
 * lives, and records each prompt it sees. Messages get the fixed `answer_`. Text and folder
 * prompts take queued replies in order, or an empty string once none are left. Dialogs take queued
 * actions, or `wxID_CANCEL` once none are left. The destructor puts back the handlers it replaced.
 */
#include "support/msgrecorder.h"

#include <wx/defs.h>
#include <wx/dialog.h>

namespace vxtest {

MessageRecorder::MessageRecorder(int answer) : answer_(answer) {
  previous_ = vxmsg::SetHandler([this](const wxString& text, const wxString& caption, long style) {
    messages_.push_back({caption.utf8_string(), text.utf8_string(), style});
    return answer_;
  });
  previoustext_ = vxmsg::SetTextHandler(
      [this](const wxString& message, const wxString& caption, const wxString&, wxWindow*) {
        // Text prompts have no style of their own, so they are recorded with 0.
        questions_.push_back({caption.utf8_string(), message.utf8_string(), 0});
        if (texts_.empty()) return wxString();
        wxString reply = texts_.front();
        texts_.pop_front();
        return reply;
      });
  previousdir_ = vxmsg::SetDirHandler([this](const wxString& message, const wxString& start, wxWindow*) {
    dirquestions_.push_back({start.utf8_string(), message.utf8_string(), 0});
    if (dirs_.empty()) return wxString();
    wxString reply = dirs_.front();
    dirs_.pop_front();
    return reply;
  });
  previousdialog_ = vxmsg::SetDialogHandler([this](wxDialog& dialog) {
    dialogtitles_.push_back(dialog.GetTitle().utf8_string());
    if (dialogs_.empty()) return int(wxID_CANCEL);
    DialogAction action = std::move(dialogs_.front());
    dialogs_.pop_front();
    return action(dialog);
  });
}

// Puts back the handlers saved in the constructor, so none of the lambdas that capture `this` stay
// installed.
MessageRecorder::~MessageRecorder() {
  vxmsg::SetHandler(previous_);
  vxmsg::SetTextHandler(previoustext_);
  vxmsg::SetDirHandler(previousdir_);
  vxmsg::SetDialogHandler(previousdialog_);
}

}  // namespace vxtest
