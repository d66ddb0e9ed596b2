#pragma once
// What the toolkit (GTK, GDK, GObject, GLib, Pango) logs while a test does
// something: a window test that must lay out without a word from GTK
// records its messages and fails on any.
#include <glib.h>

#include <string>
#include <utility>
#include <vector>

namespace vxtest {

// Records every message the toolkit's domains log at a level GLib prints
// (errors, criticals, warnings, messages) while it lives, as "domain-LEVEL:
// message", and passes each on as before.
class ToolkitLogRecorder {
 public:
  ToolkitLogRecorder();
  ~ToolkitLogRecorder();
  ToolkitLogRecorder(const ToolkitLogRecorder&) = delete;
  ToolkitLogRecorder& operator=(const ToolkitLogRecorder&) = delete;

  const std::vector<std::string>& Messages() const { return messages_; }

 private:
  static void Handle(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer self);

  std::vector<std::pair<std::string, guint>> handlers_;  // domain, handler id
  std::vector<std::string> messages_;
};

}  // namespace vxtest
