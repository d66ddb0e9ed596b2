#include "core/globalsettings.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/textfile.h>

#include <atomic>
#include <climits>
#include <memory>

#include "core/msgbox.h"
#include "core/recordio.h"
#include "core/utils.h"

namespace globalsettings {

const wxString gfilename = "globalvals.dat";
const wxString gv_dirlabels[GV_NUMVALS] = {
    "Google Results",         "Google Save Files",      "Search Results",
    "Save Files",             "Downloaded Fanfics",     "Default Open Directory",
    "Default Source for syc", "Default Destination for sync"};

// Null until LoadSettings or SetToDefault fills it; GSaveDir asserts that it exists with at least
// four entries.
std::unique_ptr<wxArrayString> globaldirs;
unsigned int ficsize_hint = 350;
bool dologging = true;
bool logchange = true;
// SetToDefault repeats these defaults in its own array, so the two lists must be changed together.
unsigned int fimlimits[5] = {2000, 1, 2200, 197100, 210000};

uint64_t totaldown = 0;
unsigned int reset_day = 1;  // set from the file or to today by the loader
wxDateTime month_later;
wxMutex down_mutex;

wxEvtHandler* topwindow = nullptr;
int topwindowid = wxID_ANY;
bool catobtained = false;

namespace {

// Three value lines followed by the GV_NUMVALS (8) directory lines, which start at kFirstDirLine.
constexpr unsigned kSettingsLines = 11;
constexpr unsigned kFirstDirLine = 3;

// Worker threads read the clock under down_mutex, so the override is atomic
// rather than locked.
constexpr long long kRealClock = LLONG_MIN;
// LLONG_MIN is the sentinel for "no override"; any other value is the tick count of a fixed
// wxDateTime.
std::atomic<long long> today_override{kRealClock};

void NextMonth(wxDateTime::Month& month, int& year) {
  if (month == wxDateTime::Dec) {
    month = wxDateTime::Jan;
    ++year;
  } else {
    month = static_cast<wxDateTime::Month>(month + 1);
  }
}

void PreviousMonth(wxDateTime::Month& month, int& year) {
  if (month == wxDateTime::Jan) {
    month = wxDateTime::Dec;
    --year;
  } else {
    month = static_cast<wxDateTime::Month>(month - 1);
  }
}

// The restart that belongs to a month: the reset day of that month, or the
// first of the following month when the month is too short for it.
wxDateTime RestartOfMonth(unsigned day, wxDateTime::Month month, int year) {
  // Example: day 31 in February 2023 (28 days) falls through and gives 1 March 2023.
  if (day <= wxDateTime::GetNumberOfDays(month, year))
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), month, year);
  NextMonth(month, year);
  return wxDateTime(1, month, year);
}

std::unique_ptr<wxArrayString> DocumentsList() {
  auto dirs = std::make_unique<wxArrayString>();
  dirs->Add(DocumentsDir(), GV_NUMVALS);
  return dirs;
}

bool ParseFirstLines(const wxTextFile& file) {
  vxLineParse line(file.GetLine(0));
  if (line.Num() != 2) return false;
  unsigned int hint = 0;
  // A hint of 0 is rejected before ficsize_hint is assigned, which keeps the hint from ever being
  // 0.
  if (!line.UIntVal(0, hint) || hint == 0) return false;
  if (!line.BoolVal(1, dologging)) return false;
  ficsize_hint = hint;

  line.SetString(file.GetLine(1));
  if (line.Num() != 5) return false;
  for (unsigned i = 0; i < 5; ++i)
    if (!line.UIntVal(i, fimlimits[i])) return false;

  line.SetString(file.GetLine(2));
  if (line.Num() != 2) return false;
  unsigned int day = 0;
  if (!line.UInt64Val(0, totaldown) || !line.UIntVal(1, day)) return false;
  // A reset day the counter cannot use makes the file unusable.
  if (day == 0 || day > 31) return false;
  reset_day = day;
  return true;
}

void ReportSaveFailure(const wxString& reason) {
  vxmsg::ShowFileError(vxmsg::FileErrorTitle::FileError, "The settings could not be saved to " + gfilename + ". " + reason);
}

}  // namespace

wxString DocumentsDir() {
  wxString documents = wxStandardPaths::Get().GetDocumentsDir();
  // Without a desktop's user-dirs file the toolkit names the home folder;
  // the usual Documents folder in it is meant then.
  if (wxFileName::DirName(documents) == wxFileName::DirName(wxGetHomeDir())) {
    wxFileName inside = wxFileName::DirName(documents);
    inside.AppendDir("Documents");
    if (inside.DirExists()) return inside.GetPath();
  }
  return documents;
}

wxDateTime CounterToday() {
  long long fixed = today_override.load();
  if (fixed == kRealClock) return wxDateTime::Today();
  // GetDateOnly cuts the fixed moment back to local midnight, matching what Today() returns.
  return wxDateTime(wxLongLong(fixed)).GetDateOnly();
}

void SetCounterToday(const wxDateTime& day) {
  today_override.store(day.IsValid() ? day.GetValue().GetValue() : kRealClock);
}

wxDateTime LastRestart(unsigned day, const wxDateTime& today) {
  wxDateTime::Month month = today.GetMonth();
  int year = today.GetYear();
  wxDateTime restart = RestartOfMonth(day, month, year);
  // Example: reset day 31 with today 1 March 2023 gives 31 March, which is after today. February
  // is then too short, so the result is 1 March, which is not after today.
  if (restart <= today) return restart;
  PreviousMonth(month, year);
  return RestartOfMonth(day, month, year);
}

bool SetZeroDate(unsigned day) {
  if (day == 0 || day > 31) return false;
  reset_day = day;
  wxDateTime today = CounterToday();
  wxDateTime::Month month = today.GetMonth();
  int year = today.GetYear();
  // On or past the reset day, this month's restart has already happened. Example: day 5 with today
  // 5 Jan gives 5 Feb, while today 3 Jan gives 5 Jan.
  if (today.GetDay() >= day) NextMonth(month, year);
  month_later = RestartOfMonth(day, month, year);
  return true;
}

// Makes today's day of the month the reset day, so the next restart falls one month ahead.
bool SetZeroNow() { return SetZeroDate(CounterToday().GetDay()); }

bool LoadSettings() {
  topwindow = nullptr;
  topwindowid = wxID_ANY;
  std::unique_ptr<wxTextFile> file(GetOpenFile(gfilename, false));
  if (!file) return false;
  if (file->GetLineCount() != kSettingsLines || !ParseFirstLines(*file)) {
    file->Close();
    return false;
  }
  // A total stored before the current period began belongs to an old period.
  // A modification time in the future changes nothing.
  wxDateTime modified = wxFileName(gfilename).GetModificationTime();
  // A file last written before the current period began holds an older period's total, so that
  // total is dropped.
  if (modified.IsValid() && modified < LastRestart(reset_day, CounterToday())) totaldown = 0;
  SetZeroDate(reset_day);
  logchange = dologging;
  globaldirs = std::make_unique<wxArrayString>();
  for (unsigned i = kFirstDirLine; i < kSettingsLines; ++i) globaldirs->Add(file->GetLine(i));
  file->Close();
  return true;
}

bool LoadAllSettings() {
  bool loaded = LoadSettings();
  if (loaded)
    TestGlobalDirs();
  else
    SetToDefault(true);
  return loaded;
}

bool SaveSettings() {
  wxString reason;
  const bool written = vxSaveTextFile(
      gfilename,
      [](wxTextFile* file) {
        vxOutString out;
        // Writes logchange, the choice for the next start, rather than this run's dologging.
        // LoadSettings reads it back into dologging and copies it to logchange.
        out << ficsize_hint << logchange;
        file->AddLine(out);
        out.Clear();
        for (unsigned int limit : fimlimits) out << limit;
        file->AddLine(out);
        {
          // The lock is held only while reading the counter, because worker threads update
          // totaldown under down_mutex.
          wxMutexLocker lock(down_mutex);
          file->AddLine(UInt64_2Str(totaldown) + ";" + UInt2Str(reset_day));
        }
        // Without a directory list only three lines are written, and the next LoadSettings rejects
        // the file on its line count.
        if (globaldirs) {
          for (const wxString& dir : *globaldirs) file->AddLine(dir);
        }
        return true;
      },
      &reason);
  if (!written) ReportSaveFailure(reason);
  return written;
}

void SetToDefault(bool new_dirs) {
  dologging = logchange = true;
  ficsize_hint = 350;
  const unsigned defaults[5] = {2000, 1, 2200, 197100, 210000};
  std::copy(defaults, defaults + 5, fimlimits);
  {
    wxMutexLocker lock(down_mutex);
    totaldown = 0;
    // SetZeroNow writes reset_day and month_later, so it runs inside the same lock as the reset of
    // the total.
    SetZeroNow();
  }
  if (new_dirs) {
    globaldirs = DocumentsList();
  }
}

unsigned TestGlobalDirs() {
  if (!globaldirs) globaldirs = std::make_unique<wxArrayString>();
  unsigned changed = 0;
  wxString documents = DocumentsDir();
  while (globaldirs->GetCount() < GV_NUMVALS) {
    globaldirs->Add(documents);
    ++changed;
  }
  // The last entry, the mirror's destination, may name a drive that is not
  // mounted now; it is kept.
  for (unsigned i = 0; i + 1 < GV_NUMVALS; ++i) {
    if (!wxFileName::DirExists((*globaldirs)[i])) {
      (*globaldirs)[i] = documents;
      ++changed;
    }
  }
  return changed;
}

wxString GSaveDir(bool google) {
  wxASSERT(globaldirs && globaldirs->GetCount() >= 4);
  // Entries 1 and 3 carry the gv_dirlabels "Google Save Files" and "Save Files".
  return (*globaldirs)[google ? 1 : 3];
}

}  // namespace globalsettings
