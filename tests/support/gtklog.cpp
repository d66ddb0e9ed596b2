/*
 * Keeps the live ToolkitLogRecorder objects as a chain from the innermost, linked through outer_,
 * and appends each toolkit message at a printed level to every recorder on the chain, so nested
 * recorders all see what was logged while they lived.
 */
#include "support/gtklog.h"

namespace vxtest {

namespace {
ToolkitLogRecorder* innermost = nullptr;  // window tests run on the main thread

const char* LevelName(GLogLevelFlags level) {
  // A level with several bits set is named by its most severe one.
  if (level & G_LOG_LEVEL_ERROR) return "ERROR";
  if (level & G_LOG_LEVEL_CRITICAL) return "CRITICAL";
  if (level & G_LOG_LEVEL_WARNING) return "WARNING";
  return "MESSAGE";
}
}  // namespace

ToolkitLogRecorder::ToolkitLogRecorder() : outer_(innermost) { innermost = this; }

// Recorders must end in the reverse order they began, as scoped objects do, for innermost to stay
// on a live one.
ToolkitLogRecorder::~ToolkitLogRecorder() { innermost = outer_; }

void NoteToolkitMessage(GLogLevelFlags level, const std::string& domain, const std::string& message) {
  constexpr auto kPrinted =
      static_cast<GLogLevelFlags>(G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE);
  if ((level & kPrinted) == 0) return;
  for (ToolkitLogRecorder* recorder = innermost; recorder != nullptr; recorder = recorder->outer_)
    recorder->messages_.push_back(domain + "-" + LevelName(level) + ": " + message);
}

}  // namespace vxtest
