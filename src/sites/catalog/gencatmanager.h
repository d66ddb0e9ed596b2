#pragma once
// Owns one general catalogue for the whole program: the current catalogue
// searches use, the new one a download fills, the catalogue file and the
// 32 search slots. vxGenSecData is the fixed list of section pages a
// download fetches.
#include <wx/arrstr.h>
#include <wx/event.h>
#include <wx/string.h>
#include <wx/thread.h>

#include <memory>

#include "sites/catalog/genholder.h"

// Catalogues are shared: an open search, its run and its work items keep
// the catalogue they use alive after a download has replaced it.
using vxGen_CatHolderPtr = std::shared_ptr<vxGen_CatHolder>;

class vxGenCatManager {
 public:
  vxGenCatManager(const wxString& file_name, const wxString& holder_name);
  vxGenCatManager(const vxGenCatManager&) = delete;
  vxGenCatManager& operator=(const vxGenCatManager&) = delete;

  // A copy of the current catalogue's pointer: search threads read it while
  // the main thread swaps a new catalogue in.
  vxGen_CatHolderPtr GetData() const;
  // Reads the file into a new current catalogue. A file that exists but
  // does not read is kept as <file>.bak and the user is told.
  bool FromFile();
  // Writes the current catalogue when a download was accepted since the
  // last write; a failed write is reported and leaves the old file.
  bool ToFile();
  // A new empty catalogue for a download; null while another download's
  // catalogue is pending (one download at a time).
  vxGen_CatHolderPtr StartNew();
  // Makes the new catalogue current; one without sections is discarded
  // and false returned.
  bool NewDone();
  void DiscardNew();
  bool HasNew() const;
  bool IsChanged() const { return changed; }
  const wxString& GetFileName() const { return file_name; }

  // The first free of 32 slots, -1 when none is free.
  long RegisterSearch(wxEvtHandler* window);
  bool RemoveSearch(unsigned long index);
  unsigned GetRegisteredCount() const;

 private:
  // Both pointers are read and swapped under the mutex only.
  vxGen_CatHolderPtr current;
  vxGen_CatHolderPtr new_holder;
  mutable wxMutex mutex;
  wxString file_name;
  wxString holder_name;
  bool changed = false;
  wxEvtHandler* slots[GENCAT_SLOTS] = {};
};

class vxGenSecData {
 public:
  // n entries from the two arrays, all with the same type id; false for 0.
  bool AddStrings(unsigned n, const wxString names[], const wxString urls[], const wxString& type_id);
  unsigned ItemCount() const { return count; }
  // The walk: back before the first entry; the next entry's name, empty
  // past the last.
  void ResetWalk() { walk = -1; }
  wxString NextName();
  wxString CurrType() const;
  wxString CurrUrl() const;

 private:
  wxArrayString names_list;
  wxArrayString types_list;
  wxArrayString urls_list;
  unsigned count = 0;
  int walk = -1;
};
