#pragma once
// What the toolkit (GTK, GDK, GObject, Pango) logs while a test does
// something: a window test that must lay out without a word from GTK
// records its messages and fails on any. The window test main's one log
// writer (GLib takes only one) hands them over.
#include <glib.h>

#include <string>
#include <vector>

namespace vxtest {

// Records every message the toolkit's domains log at a level GLib prints
// (errors, criticals, warnings, messages) while it lives, as "domain-LEVEL:
// message"; each is printed as before.
class ToolkitLogRecorder {
 public:
  ToolkitLogRecorder();
  ~ToolkitLogRecorder();
  ToolkitLogRecorder(const ToolkitLogRecorder&) = delete;
  ToolkitLogRecorder& operator=(const ToolkitLogRecorder&) = delete;

  const std::vector<std::string>& Messages() const { return messages_; }

 private:
  friend void NoteToolkitMessage(GLogLevelFlags level, const std::string& domain, const std::string& message);

  ToolkitLogRecorder* outer_;  // a recorder alive before this one
  std::vector<std::string> messages_;
};

// The test main's log writer: a toolkit domain's message for the recorders
// alive.
void NoteToolkitMessage(GLogLevelFlags level, const std::string& domain, const std::string& message);

}  // namespace vxtest
