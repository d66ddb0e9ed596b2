#include "support/gtklog.h"

namespace vxtest {

namespace {
const char* const kDomains[] = {"Gtk", "Gdk", "GLib-GObject", "GLib", "Pango"};
constexpr auto kPrinted = static_cast<GLogLevelFlags>(G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING |
                                                      G_LOG_LEVEL_MESSAGE | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION);

const char* LevelName(GLogLevelFlags level) {
  if (level & G_LOG_LEVEL_ERROR) return "ERROR";
  if (level & G_LOG_LEVEL_CRITICAL) return "CRITICAL";
  if (level & G_LOG_LEVEL_WARNING) return "WARNING";
  return "MESSAGE";
}
}  // namespace

ToolkitLogRecorder::ToolkitLogRecorder() {
  for (const char* domain : kDomains) handlers_.emplace_back(domain, g_log_set_handler(domain, kPrinted, Handle, this));
}

ToolkitLogRecorder::~ToolkitLogRecorder() {
  for (const auto& [domain, id] : handlers_) g_log_remove_handler(domain.c_str(), id);
}

void ToolkitLogRecorder::Handle(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer self) {
  static_cast<ToolkitLogRecorder*>(self)->messages_.push_back(std::string(domain ? domain : "") + "-" +
                                                              LevelName(level) + ": " + (message ? message : ""));
  // The program's output shows it as ever; the test main's watch counts it.
  g_log_default_handler(domain, level, message, nullptr);
}

}  // namespace vxtest
