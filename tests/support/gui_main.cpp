// Test main of the window tests: a wx application object without a frame;
// the tests create and drive their windows themselves. Warnings and
// criticals of the toolkit (GTK, GDK, GObject, Pango) fail the test that
// caused them: they mean a layout or a widget use that GTK cannot honour.
#include <glib.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <set>
#include <stdlib.h>
#include <string>

#include "support/gtklog.h"
#include "support/testenv.h"

namespace {
class GuiTestApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};
}  // namespace

wxIMPLEMENT_APP_NO_MAIN(GuiTestApp);

namespace {
int gtk_warnings = 0;
int gtk_criticals = 0;
bool gtk_message_outside_test = false;

std::string FieldText(const GLogField& field) {
  if (!field.value) return {};
  const char* text = static_cast<const char*>(field.value);
  return field.length < 0 ? std::string(text) : std::string(text, static_cast<size_t>(field.length));
}

// The domains whose complaints mean a widget or layout fault of ours.
bool ToolkitDomain(const std::string& domain) {
  static const std::set<std::string> domains{"Gtk", "Gdk", "GLib-GObject", "Pango"};
  return domains.count(domain) != 0;
}

// Every message passes on to the default writer; those of the toolkit at
// WARNING or CRITICAL level fail the running test (or the program, outside
// one). Other domains (GLib-GIO, the accessibility bus) are not counted.
GLogWriterOutput FailOnGtkMessages(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
  std::string domain, message;
  for (gsize i = 0; i < count; ++i) {
    if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0) domain = FieldText(fields[i]);
    else if (std::strcmp(fields[i].key, "MESSAGE") == 0) message = FieldText(fields[i]);
  }
  if (ToolkitDomain(domain)) vxtest::NoteToolkitMessage(level, domain, message);
  const bool critical = (level & G_LOG_LEVEL_CRITICAL) != 0;
  if (critical || (level & G_LOG_LEVEL_WARNING)) {
    if (ToolkitDomain(domain)) {
      ++(critical ? gtk_criticals : gtk_warnings);
      const std::string kind = domain + (critical ? "-CRITICAL: " : "-WARNING: ");
      if (::testing::UnitTest::GetInstance()->current_test_info()) {
        ADD_FAILURE() << kind << message;
      } else {
        gtk_message_outside_test = true;
        std::cerr << kind << message << " (outside a test)\n";
      }
    }
  }
  return g_log_writer_default(level, fields, count, data);
}
}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  vxtest::PrepareTestProcess();
  // A home of our own, with Documents/ for the default directories.
  std::string templ = (std::filesystem::temp_directory_path() / "vorlix-home-XXXXXX").string();
  if (!mkdtemp(templ.data())) return 2;
  std::filesystem::create_directories(templ + "/Documents");
  setenv("HOME", templ.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (templ + "/.config").c_str(), 1);
  setenv("GTK_A11Y", "none", 1);
  setenv("NO_AT_BRIDGE", "1", 1);
  g_log_set_writer_func(FailOnGtkMessages, nullptr, nullptr);

  wxApp::SetInstance(new GuiTestApp);
  if (!wxEntryStart(argc, argv)) return 2;
  if (!wxTheApp->CallOnInit()) return 2;
  vxtest::PrepareTestProcess();
  int result = RUN_ALL_TESTS();
  if (!vxtest::WorkersGoneAfterTests()) result = 1;
  wxTheApp->OnExit();
  wxEntryCleanup();
  std::error_code ec;
  std::filesystem::remove_all(templ, ec);
  if (gtk_warnings || gtk_criticals)
    std::cerr << "GTK messages: " << gtk_warnings << " warnings, " << gtk_criticals << " criticals\n";
  if (gtk_message_outside_test && result == 0) result = 1;
  return result;
}
