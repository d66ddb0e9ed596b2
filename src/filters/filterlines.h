#pragma once
// Rest lines of the filters whose record is their one-line text form.
#include <wx/string.h>

class vxBaseFilter;
class vxFileReader;
class wxTextFile;

// Adds the filter's text form as one line.
bool AddTextFormLine(const vxBaseFilter& filter, wxTextFile* file);
// Reads one line as it stands into the filter's FromString; a refused line
// fails the read with `message`.
bool ReadTextFormLine(vxBaseFilter& filter, vxFileReader* reader, const wxString& message);
