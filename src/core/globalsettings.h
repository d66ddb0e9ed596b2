#pragma once
// Process-wide settings and shared state, kept in "globalvals.dat" (eleven
// lines). The main thread owns everything here except the download counter
// (totaldown, reset_day, month_later), which worker threads update while
// holding down_mutex.
#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/event.h>
#include <wx/string.h>
#include <wx/thread.h>

#include <cstdint>
#include <memory>

namespace globalsettings {

extern const wxString gfilename;  // "globalvals.dat"
constexpr unsigned GV_NUMVALS = 8;
// Labels of the default directories, in list order.
extern const wxString gv_dirlabels[GV_NUMVALS];

// The default directories; exists from LoadAllSettings until WriteAtFinish.
extern std::unique_ptr<wxArrayString> globaldirs;
extern unsigned int ficsize_hint;  // file-size guide in KB, never 0
extern bool dologging;             // step logging in this run
extern bool logchange;             // logging choice stored for the next start
extern unsigned int fimlimits[5];

// Download counter, guarded by down_mutex.
extern uint64_t totaldown;       // bytes in the current counting period
extern unsigned int reset_day;   // 1..31, day the period restarts
extern wxDateTime month_later;   // next restart, local midnight
extern wxMutex down_mutex;

// Receives the download-total events; the main frame once it exists. The
// events carry topwindowid, the frame's window id.
extern wxEvtHandler* topwindow;
extern int topwindowid;
extern bool catobtained;  // the FFN catalogue was read at start

// LoadSettings, then repair the directories or fall back to defaults.
bool LoadAllSettings();
// Reads the settings file; true only when it held valid settings.
bool LoadSettings();
// Writes the settings file; false when it could not be written.
bool SaveSettings();
void SetToDefault(bool new_dirs);
// Fills the directory list up to eight entries and replaces missing
// directories 0 to 6 by Documents; returns the number of entries changed.
unsigned TestGlobalDirs();
// Sets the reset day and computes month_later; false (nothing changed) for
// a day outside 1..31. Callers hold down_mutex once threads run.
bool SetZeroDate(unsigned day);
bool SetZeroNow();
// Start directory for saving a search: Google tabs use entry 1, others 3.
wxString GSaveDir(bool google);

// The user's Documents directory, default of every directory entry.
wxString DocumentsDir();

// "Today" of the download counter: today's date at local midnight. Tests
// fix it with SetCounterToday; an invalid date brings back the real clock.
wxDateTime CounterToday();
void SetCounterToday(const wxDateTime& day);

// The latest period restart on or before `today` for a reset day (1..31).
wxDateTime LastRestart(unsigned day, const wxDateTime& today);

}  // namespace globalsettings
