/*
 * Saves one record through vxSaveTextFile with the record's own AddToFile, and loads it through a
 * vxFileReader with GetFromFile.
 */
#include "support/recordfile.h"

#include "core/baseobj.h"
#include "core/recordio.h"
#include "core/utils.h"

namespace vxtest {

bool WriteRecord(const vxBaseObj& record, const wxString& path) {
  return vxSaveTextFile(path, [&record](wxTextFile* file) { return record.AddToFile(file); });
}

bool ReadRecord(vxBaseObj& record, const wxString& path, wxString* error) {
  vxFileReader reader(path);
  if (!reader.OpenFile()) return false;
  const bool ok = record.GetFromFile(&reader);
  if (error != nullptr) *error = reader.errortext;
  return ok;
}

}  // namespace vxtest
