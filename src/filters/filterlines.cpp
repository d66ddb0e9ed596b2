/*
 * Writes and reads the one line that follows a text-form filter's record head, escaping it for
 * expression filters. Reading hands the line to FromString, and a refusal becomes a reader error
 * naming the leaf class.
 */
#include "filters/filterlines.h"

#include <wx/textfile.h>

#include "core/recordio.h"
#include "filters/exprelems.h"

bool vxTextFormFilter::AddRestToFile(wxTextFile* file) const {
  if (!file || !file->IsOpened()) return false;
  // The line is escaped so that delimiters in an expression source cannot split the record.
  file->AddLine(EscapedLine() ? EscapeNL(ToString(), IO_DELIMS) : ToString(), wxTextFileType_Unix);
  return true;
}

bool vxTextFormFilter::ReadRestFromFile(vxFileReader* reader) {
  wxString line;
  // Reading must mirror writing: an escaped line is read back with ReadUnEsc.
  const bool read = EscapedLine() ? reader->ReadUnEsc(line, ReadContext()) : reader->ReadLine(line, ReadContext());
  if (!read) return false;
  if (!FromString(line)) return reader->BuildError(RefusedLine());
  return true;
}

unsigned vxTextFormFilter::ExtraLines() const { return 1; }

// A leaf's class name is "vx" and its type id.
wxString vxTextFormFilter::ReadContext() const { return "vx" + GetTypeID() + "::ReadRestFromFile"; }

bool vxTextFormFilter::EscapedLine() const { return false; }

vxSourceFilter::vxSourceFilter() = default;

vxSourceFilter::~vxSourceFilter() = default;

// A filter with no compiled expression counts as empty, and so does one whose compiled element
// array is empty.
bool vxSourceFilter::IsEmpty() const { return !compiled || compiled->IsEmpty(); }

wxString vxSourceFilter::ToString() const { return source; }

wxString vxSourceFilter::RefusedLine() const { return "The expression string is invalid!"; }

bool vxSourceFilter::EscapedLine() const { return true; }
