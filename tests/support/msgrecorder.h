#pragma once
// Records the message boxes, text questions, directory choosers and modal
// dialogs a test causes and answers them, so no test ever blocks on a modal
// window.
#include <wx/defs.h>

#include "core/msgbox.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace vxtest {

struct RecordedMessage {
  std::string caption;
  std::string text;
  long style = 0;
};

class MessageRecorder {
 public:
  // `answer` is returned for every message (wxOK, wxYES, wxNO, wxCANCEL).
  explicit MessageRecorder(int answer = wxOK);
  ~MessageRecorder();
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;

  void SetAnswer(int answer) { answer_ = answer; }
  const std::vector<RecordedMessage>& Messages() const { return messages_; }
  size_t Count() const { return messages_.size(); }
  void Clear() { messages_.clear(); }

  // Text questions are answered from this queue in order; an empty queue
  // answers as Cancel (an empty text). Each question is recorded with its
  // caption and message.
  void QueueText(const wxString& answer) { texts_.push_back(answer); }
  const std::vector<RecordedMessage>& Questions() const { return questions_; }

  // Directory choosers are answered from this queue in order; an empty
  // queue answers as Cancel. Each is recorded with its prompt as text and
  // its starting directory as caption.
  void QueueDirectory(const wxString& answer) { dirs_.push_back(answer); }
  const std::vector<RecordedMessage>& DirQuestions() const { return dirquestions_; }

  // Modal dialogs are handed to these actions in order; each returns the
  // dialog's end code. With none left a dialog ends with wxID_CANCEL. The
  // titles of the dialogs are recorded.
  using DialogAction = std::function<int(wxDialog& dialog)>;
  void QueueDialog(DialogAction action) { dialogs_.push_back(std::move(action)); }
  const std::vector<std::string>& DialogTitles() const { return dialogtitles_; }
  size_t PendingDialogs() const { return dialogs_.size(); }

 private:
  int answer_;
  std::vector<RecordedMessage> messages_;
  std::deque<wxString> texts_;
  std::vector<RecordedMessage> questions_;
  std::deque<wxString> dirs_;
  std::vector<RecordedMessage> dirquestions_;
  std::deque<DialogAction> dialogs_;
  std::vector<std::string> dialogtitles_;
  vxmsg::Handler previous_;
  vxmsg::TextHandler previoustext_;
  vxmsg::DirHandler previousdir_;
  vxmsg::DialogHandler previousdialog_;
};

}  // namespace vxtest
