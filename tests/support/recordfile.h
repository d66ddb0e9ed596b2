#pragma once
// Record round trips for tests: one object (a record or a collection of
// them) written to a file and read back, as the program saves and loads it.
#include <wx/string.h>

class vxBaseObj;

namespace vxtest {

// Writes the record to a new file at path; false when any step fails.
bool WriteRecord(const vxBaseObj& record, const wxString& path);
// Reads one record from path; *error gets the reader's error text (left
// alone when the file cannot be opened).
bool ReadRecord(vxBaseObj& record, const wxString& path, wxString* error = nullptr);

}  // namespace vxtest
