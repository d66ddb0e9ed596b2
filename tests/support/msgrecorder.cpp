#include "support/msgrecorder.h"

namespace vxtest {

MessageRecorder::MessageRecorder(int answer) : answer_(answer) {
  previous_ = vxmsg::SetHandler([this](const wxString& text, const wxString& caption, long style) {
    messages_.push_back({caption.utf8_string(), text.utf8_string(), style});
    return answer_;
  });
}

MessageRecorder::~MessageRecorder() { vxmsg::SetHandler(previous_); }

}  // namespace vxtest
