#pragma once
// Records the message boxes a test causes and answers them, so no test ever
// blocks on a modal window.
#include <wx/defs.h>

#include "core/msgbox.h"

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

 private:
  int answer_;
  std::vector<RecordedMessage> messages_;
  vxmsg::Handler previous_;
};

}  // namespace vxtest
