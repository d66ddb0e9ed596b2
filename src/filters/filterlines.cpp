#include "filters/filterlines.h"

#include "core/recordio.h"
#include "filters/basefilter.h"

bool AddTextFormLine(const vxBaseFilter& filter, wxTextFile* file) {
  if (!file || !file->IsOpened()) return false;
  file->AddLine(filter.ToString(), wxTextFileType_Unix);
  return true;
}

bool ReadTextFormLine(vxBaseFilter& filter, vxFileReader* reader, const wxString& message) {
  wxString line;
  if (!reader->ReadLine(line, filter.GetTypeID() + "::ReadRestFromFile")) return false;
  if (!filter.FromString(line)) return reader->BuildError(message);
  return true;
}
