/*
 * Swaps in a wx assert handler that records each assertion's message under a mutex instead of
 * failing. Construction clears the shared list and the destructor restores the earlier handler, so
 * a nested catcher clears an outer one's messages.
 */
#include "support/assertcatcher.h"

#include <wx/string.h>

#include <mutex>

namespace vxtest {
namespace {

std::mutex lock;
std::vector<std::string> messages;

void Record(const wxString&, int, const wxString&, const wxString&, const wxString& msg) {
  std::lock_guard<std::mutex> hold(lock);
  messages.push_back(msg.utf8_string());
}

}  // namespace

AssertCatcher::AssertCatcher() {
  {
    std::lock_guard<std::mutex> hold(lock);
    messages.clear();
  }
  previous_ = wxSetAssertHandler(&Record);
}

AssertCatcher::~AssertCatcher() { wxSetAssertHandler(previous_); }

std::vector<std::string> AssertCatcher::Messages() const {
  std::lock_guard<std::mutex> hold(lock);
  return messages;
}

}  // namespace vxtest
