/*
 * Owns the current FFN catalogue, a second holder being downloaded and a table of 32 search slots.
 * GetNewHolder hands out one new holder at a time; NewDone makes it current only if complete, and
 * DiscardNew drops it. ReadFromFile and WriteToFile load and save the current catalogue as
 * ffnscat.dat, and changed records whether it differs from the file.
 */
#include "sites/ffn/ffncatmanager.h"

#include <wx/defs.h>

#include <memory>

#include "core/msgbox.h"
#include "core/recordio.h"
#include "core/tracelog.h"
#include "core/utils.h"

namespace ffn_catorganizer {
std::unique_ptr<vxFFN_CatManager> main_manager;
const wxString fname = "ffnscat.dat";
}  // namespace ffn_catorganizer

vxFFN_CatHolderPtr vxFFN_CatManager::GetNewHolder() {
  // A second request while a new holder exists gets null.
  if (new_holder) return nullptr;
  new_holder = std::make_shared<vxFFN_CatHolder>();
  return new_holder;
}

bool vxFFN_CatManager::NewDone() {
  if (!new_holder) return false;
  if (!new_holder->CrossIsComplete()) {
    vxXLogMessage("vxFFN_CatManager::NewDone", 1, "incomplete catalogue discarded");
    new_holder.reset();
    return false;
  }
  // Setting changed lets WriteToFile save the new catalogue.
  current = std::move(new_holder);
  new_holder.reset();
  changed = true;
  return true;
}

bool vxFFN_CatManager::DiscardNew() {
  if (!new_holder) return false;
  new_holder.reset();
  return true;
}

int vxFFN_CatManager::RegisterSearch(wxEvtHandler* window) {
  // The index returned is the slot's bit number in the catalogue marks; -1 when all 32 are taken.
  for (unsigned n = 0; n < 32; ++n) {
    if (slots[n] == nullptr) {
      slots[n] = window;
      ++registered;
      return static_cast<int>(n);
    }
  }
  return -1;
}

bool vxFFN_CatManager::RemoveSearch(unsigned n) {
  if (n > 31 || slots[n] == nullptr) return false;
  slots[n] = nullptr;
  --registered;
  return true;
}

bool vxFFN_CatManager::ReadFromFile() {
  const char* const fn = "vxFFN_CatManager::ReadFromFile";
  vxFileReader reader(ffn_catorganizer::fname);
  // A file that is there but cannot be decoded is damaged, not missing.
  if (!reader.OpenFile()) {
    vxXLogMessage(fn, 1, reader.errortext);
    // A missing file is not reported to the user; a damaged one falls through so it is kept aside
    // and reported.
    if (!reader.Damaged()) return false;
  }
  auto holder = std::make_shared<vxFFN_CatHolder>();
  // a holder read whole is complete
  const bool ok = !reader.Damaged() && holder->GetFromFile(&reader);
  reader.CloseFile();
  if (!ok) {
    vxXLogMessage(fn, 2, reader.errortext);
    wxString text = reader.errortext;
    // The damaged file is kept aside before the warning, whose text names the copy when one was
    // made.
    const wxString backup = vxKeepDamagedFile(ffn_catorganizer::fname);
    if (!backup.empty()) text += "\n\nThe damaged file was kept as " + backup + ".";
    vxmsg::ShowFileError(vxmsg::FileErrorTitle::FFNCategoryLoading, text, wxICON_WARNING);
    return false;
  }
  current = std::move(holder);
  changed = false;
  vxXLogMessage(fn, 3);
  return true;
}

bool vxFFN_CatManager::WriteToFile() {
  const char* const fn = "vxFFN_CatManager::WriteToFile";
  // Nothing is written without a catalogue or without a change since the last read or promotion.
  if (!current || !changed) return false;
  std::unique_ptr<wxTextFile> file(GetOpenFile(ffn_catorganizer::fname, true));
  if (!file) {
    vxXLogMessage(fn, 1, "cannot open");
    vxmsg::ShowFileError(vxmsg::FileErrorTitle::FileError, "The FFN category data could not be written to " + ffn_catorganizer::fname + ".");
    return false;
  }
  bool ok = current->AddToFile(file.get());
  if (ok) ok = file->Write(wxTextFileType_Unix, wxConvUTF8);
  file->Close();
  vxXLogMessageB(fn, 2, ok);
  if (!ok) {
    wxString text = "The FFN category data could not be written to " + ffn_catorganizer::fname + ".";
    // Only a vxSafeTextFile can add its own write error text.
    if (auto* safe = dynamic_cast<vxSafeTextFile*>(file.get()); safe != nullptr && !safe->WriteError().empty())
      text += "\n" + safe->WriteError();
    vxmsg::ShowFileError(vxmsg::FileErrorTitle::FileError, text);
  }
  return ok;
}
