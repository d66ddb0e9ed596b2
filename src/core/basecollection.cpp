#include "core/basecollection.h"

#include <wx/textfile.h>

#include "core/recordio.h"

vxBaseCollection::vxBaseCollection() { vxBaseObj::SetName("Default Collection Name"); }

void vxBaseCollection::SaveIndex() {
  savedcursor = cursor;
  savedentry = current;
}

bool vxBaseCollection::RestoreIndex() {
  cursor = savedcursor;
  current = savedentry;
  return cursor == -1 || cursor == -2;
}

bool vxBaseCollection::AddMiddleToFile(wxTextFile* file) const {
  if (file == nullptr || !file->IsOpened()) return false;
  vxOutString line;
  line << static_cast<unsigned long>(itemcount);
  file->AddLine(line);
  return AddMid2ToFile(file);
}

bool vxBaseCollection::ReadMiddleFromFile(vxFileReader* reader) {
  unsigned long count = 0;
  if (!reader->ReadULong(count, "vxBaseCollection::ReadMiddleFromFile")) return false;
  filecount = count;
  return ReadMid2FromFile(reader);
}

bool vxBaseCollection::SetName(const wxString& newname) {
  if (newname.empty()) return false;
  return vxBaseObj::SetName(newname);
}

wxString vxBaseCollection::CurrName() const {
  wxASSERT_MSG(current != nullptr, "CurrName needs a current entry");
  return current != nullptr ? current->GetName() : wxString();
}

int vxBaseCollection::CalcNewIndex(unsigned n) const {
  if (itemcount > 0 && n == itemcount - 1) return static_cast<int>(itemcount) - 2;
  return static_cast<int>(n);
}

bool vxBaseCollection::StepNext(size_t size) {
  if (cursor == -2) return false;
  if (size == 0 || cursor == static_cast<int>(size) - 1) {
    cursor = -2;
    return false;
  }
  ++cursor;
  return true;
}

bool vxBaseCollection::StepBack(size_t size) {
  if (cursor == -1) return false;
  if (size == 0 || cursor == 0) {
    cursor = -1;
    return false;
  }
  cursor = cursor == -2 ? static_cast<int>(size) - 1 : cursor - 1;
  return true;
}
