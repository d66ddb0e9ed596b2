#include "core/tracelog.h"

#include <wx/log.h>

#include <ctime>
#include <fstream>
#include <memory>

#include "core/globalsettings.h"
#include "core/utils.h"

const wxString LOGNAME1 = "trace0.txt";
wxLog* logtarget0 = nullptr;

// Steps are logged from the parsers' loops: no formatting machinery here.
wxString BLogCore(const wxString& function, unsigned long step, bool withvalue) {
  wxString line;
  line.reserve(function.length() + 24);
  line << function << (step < 10 ? L" 0" : L" ");
  AppendULong(line, step);
  if (withvalue) line << L" : ";
  return line;
}

void vxXLogString(const wxString& line) {
  if (!globalsettings::dologging || !wxLog::IsLevelEnabled(wxLOG_Message, wxString())) return;
  // The line as it is: the parsers log steps for every story, and a "%s"
  // format would copy each line once more through the printf machinery.
  wxLog::OnLog(wxLOG_Message, line, time(nullptr));
}

void vxXLogMessage(const wxString& function, unsigned long step) {
  if (globalsettings::dologging) vxXLogString(BLogCore(function, step, false));
}

void vxXLogMessage(const wxString& function, unsigned long step, const wxString& value) {
  if (globalsettings::dologging) vxXLogString(BLogCore(function, step, true) + value);
}

void vxXLogMessageB(const wxString& function, unsigned long step, bool value) {
  if (globalsettings::dologging) vxXLogString(BLogCore(function, step, true) + Bool2Str(value));
}

void vxXLogMessageU(const wxString& function, unsigned long step, unsigned long value) {
  if (globalsettings::dologging) vxXLogString(BLogCore(function, step, true) + SInt2Str(value));
}

void vxXLogMessageS(const wxString& function, unsigned long step, unsigned long value) {
  vxXLogMessageU(function, step, value);
}

void vxXLogMessageI(const wxString& function, unsigned long step, int value) {
  if (globalsettings::dologging) vxXLogString(BLogCore(function, step, true) + IInt2Str(value));
}

void vxXLogMessage2S(const wxString& function, unsigned long step, unsigned long a,
                     unsigned long b) {
  if (globalsettings::dologging)
    vxXLogString(BLogCore(function, step, true) + SInt2Str(a) + " : " + SInt2Str(b));
}

namespace {

// A stream log that owns its file, so the file closes with the log target.
class vxFileStreamLog : public wxLogStream {
 public:
  explicit vxFileStreamLog(std::unique_ptr<std::ofstream> file)
      : wxLogStream(file.get()), m_file(std::move(file)) {}

 private:
  std::unique_ptr<std::ofstream> m_file;
};

}  // namespace

wxLog* MakeOutLog(bool append) {
  auto file = std::make_unique<std::ofstream>(
      LOGNAME1.fn_str(), std::ios::out | (append ? std::ios::app : std::ios::trunc));
  if (!file->is_open()) return new wxLogStream(nullptr);  // standard error
  file->setf(std::ios::unitbuf);  // every line reaches the file, even before a crash
  return new vxFileStreamLog(std::move(file));
}

void InitMainLog() {
  logtarget0 = MakeOutLog(false);
  // The target replaced is handed back to us.
  std::unique_ptr<wxLog> previous(wxLog::SetActiveTarget(logtarget0));
}

void vxXAssertLog(bool condition, const wxString& function, const wxString& text) {
  if (condition) return;
  wxString line = "Assertion failed in " + function + " : " + text;
  vxXLogString(line);
  wxFAIL_MSG(line);
}
