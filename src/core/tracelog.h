#pragma once
// Numbered step trace for diagnosing searches and file reads. Lines go
// through the wx log; InitMainLog makes "trace0.txt" its target at start.
// Step calls write nothing unless globalsettings::dologging is on.
#include <wx/string.h>

class wxLog;

extern const wxString LOGNAME1;  // "trace0.txt"
extern wxLog* logtarget0;        // the stream log made by InitMainLog

// "function 03" or, with a value, "function 03 : " (ready for the value).
wxString BLogCore(const wxString& function, unsigned long step, bool withvalue);
void vxXLogString(const wxString& line);

void vxXLogMessage(const wxString& function, unsigned long step);
void vxXLogMessage(const wxString& function, unsigned long step, const wxString& value);
void vxXLogMessageB(const wxString& function, unsigned long step, bool value);
void vxXLogMessageU(const wxString& function, unsigned long step, unsigned long value);
void vxXLogMessageS(const wxString& function, unsigned long step, unsigned long value);
void vxXLogMessageI(const wxString& function, unsigned long step, int value);
void vxXLogMessage2S(const wxString& function, unsigned long step, unsigned long a,
                     unsigned long b);

// Opens "trace0.txt" (truncated) and makes it the active log target.
void InitMainLog();
// The stream log on "trace0.txt" (appending when asked); standard error
// when the file cannot be opened.
wxLog* MakeOutLog(bool append);

// Programming errors only: logs the failure and raises an assertion.
void vxXAssertLog(bool condition, const wxString& function, const wxString& text);
