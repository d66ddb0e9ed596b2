// The layout tests fail on any word from the toolkit: their recorder must
// hear GTK's structured messages as well as the classic ones, and only
// while it lives.
#include <glib.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/gtklog.h"

using V = std::vector<std::string>;

TEST(ToolkitLog, TheRecorderHearsStructuredAndClassicMessagesWhileItLives) {
  vxtest::ToolkitLogRecorder outer;
  {
    vxtest::ToolkitLogRecorder inner;
    // GTK logs its warnings this way; a message level fails no test.
    g_log_structured("Gtk", G_LOG_LEVEL_MESSAGE, "MESSAGE", "%s", "structured");
    g_log("Pango", G_LOG_LEVEL_MESSAGE, "%s", "classic");
    // Not the toolkit's: the accessibility bus, GIO.
    g_log("GLib-GIO", G_LOG_LEVEL_MESSAGE, "%s", "not ours");
    EXPECT_EQ(inner.Messages(), (V{"Gtk-MESSAGE: structured", "Pango-MESSAGE: classic"}));
  }
  g_log("Gdk", G_LOG_LEVEL_MESSAGE, "%s", "after");
  EXPECT_EQ(outer.Messages(), (V{"Gtk-MESSAGE: structured", "Pango-MESSAGE: classic", "Gdk-MESSAGE: after"}));
}
