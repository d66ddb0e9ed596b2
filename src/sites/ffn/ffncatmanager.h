#pragma once
// Owns the FFN catalogue of the running program, the catalogue a download is
// filling, and the 32 search slots whose numbers are the bits of the marks.
#include <wx/event.h>
#include <wx/object.h>
#include <wx/string.h>

#include <memory>

#include "sites/ffn/ffncatholder.h"
#include "sites/ffn/ffncatref.h"

class vxFFN_CatManager;

namespace ffn_catorganizer {
extern std::unique_ptr<vxFFN_CatManager> main_manager;
extern const wxString fname;  // "ffnscat.dat", in the working directory
}  // namespace ffn_catorganizer

class vxFFN_CatManager : public wxObject {
 public:
  vxFFN_CatManager() = default;
  ~vxFFN_CatManager() override = default;
  vxFFN_CatManager(const vxFFN_CatManager&) = delete;
  vxFFN_CatManager& operator=(const vxFFN_CatManager&) = delete;

  vxFFN_CatHolderPtr GetHolder() const { return current; }
  // A new empty catalogue for a download; none while another download's
  // catalogue is pending (one download at a time).
  vxFFN_CatHolderPtr GetNewHolder();
  // Swaps a complete new catalogue in; an incomplete one is discarded and
  // false returned.
  bool NewDone();
  bool DiscardNew();
  bool HasNewHolder() const { return static_cast<bool>(new_holder); }
  bool IsChanged() const { return changed; }

  int RegisterSearch(wxEvtHandler* window);
  bool RemoveSearch(unsigned n);
  unsigned GetRegisteredCount() const { return registered; }

  bool ReadFromFile();
  bool WriteToFile();

 private:
  bool changed = false;
  vxFFN_CatHolderPtr current;
  vxFFN_CatHolderPtr new_holder;
  unsigned registered = 0;
  wxEvtHandler* slots[32] = {};
};
