/*
 * Writes and reads the frame shared by every saved object: a header line with type id, id and
 * valid flag, a line with name and description, the subclass's middle and rest parts, and a
 * closing ### line. GetFromFile checks the header against the object's own type before taking any
 * field. It then hands the middle and rest parts to the subclass in the order AddToFile wrote
 * them.
 */
#include "core/baseobj.h"

#include <wx/textfile.h>

#include "core/recordio.h"
#include "core/utils.h"

vxBaseObj::vxBaseObj() : id(0), validdata(true), name(L"BaseObj Default Name") {}

vxBaseObj::vxBaseObj(unsigned long id_, const wxString& name_) : id(id_), validdata(true) {
  // An empty name_ leaves name empty and validdata false; construction itself still goes ahead.
  SetName(name_);
}

bool vxBaseObj::SetName(const wxString& text) {
  if (text.empty()) {
    validdata = false;
    return false;
  }
  name = text;
  return true;
}

void vxBaseObj::CopyBaseFields(const vxBaseObj& source) {
  id = source.id;
  validdata = source.validdata;
  name = source.name;
  description = source.description;
}

bool vxBaseObj::AddToFile(wxTextFile* file) const {
  if (!file || !file->IsOpened()) return false;
  vxOutString line;
  line << GetTypeID() << id << validdata;
  // Lines get Unix endings on every platform.
  file->AddLine(L"###" + line, wxTextFileType_Unix);
  line.Clear();
  line << name << description;
  file->AddLine(line, wxTextFileType_Unix);
  if (!AddMiddleToFile(file) || !AddRestToFile(file)) return false;
  file->AddLine(L"###", wxTextFileType_Unix);
  // A saved file takes each finished record as bytes, not as lines.
  if (auto* saved = dynamic_cast<vxSafeTextFile*>(file)) saved->Flush();
  return true;
}

bool vxBaseObj::IsOwnType(const vxLineParse& header, size_t i) const { return header.IsText(i, GetTypeID()); }

bool vxBaseObj::ReadNames(const vxLineParse& line) {
  name = line.UnEscStr(0);
  description = line.UnEscStr(1);
  return !name.empty();
}

bool vxBaseObj::GetFromFile(vxFileReader* reader) {
  wxASSERT(reader);
  static const wxString context = L"vxBaseObj::GetFromFile";
  if (!reader->ReadParseSLine(3, context)) return false;
  const vxLineParse& header = reader->lineparse;
  // The type is checked first, so a record of another kind fails before id or validdata change.
  if (!IsOwnType(header, 0))
    return reader->BuildError("The type (" + header.UnEscStr(0) + ") does not match!");
  if (!header.SIntVal(1, id)) return reader->BuildError("The id is not an integer!");
  if (!header.BoolVal(2, validdata)) return reader->BuildError("Validdata is not a boolean!");
  if (!reader->ReadParseLine(2, context)) return false;
  if (!ReadNames(reader->lineparse)) reader->BuildError("The name is blank!");
  if (!ReadMiddleFromFile(reader) || !ReadRestFromFile(reader)) return false;
  // The frame counts as read only when this last step succeeds after the middle and rest parts.
  return reader->ReadLast(context);
}
