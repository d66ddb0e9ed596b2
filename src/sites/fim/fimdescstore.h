#pragma once
// The short descriptions that the compact listing pass finds, by FIM story
// id, for every FIM run and download of the process. Worker threads of
// several runs fill and read it at once: the store is made once under a
// lock and every insert and lookup holds its mutex.
#include <wx/string.h>

#include <map>
#include <memory>
#include <mutex>

class vx_FIM_DescStore {
 public:
  bool Contains(unsigned long id) const;
  // False when the id has no entry.
  bool Lookup(unsigned long id, wxString& text) const;
  // Adds the entry or replaces an earlier one.
  void Set(unsigned long id, const wxString& text);
  size_t Size() const;

 private:
  mutable std::mutex mutex_;
  std::map<unsigned long, wxString> entries_;
};

// The one store of the process: null until the first compact page, freed
// at Quit. Read it through the functions below.
extern std::unique_ptr<vx_FIM_DescStore> Second_Descr_Store;

// The store, made on first call.
vx_FIM_DescStore* FIMDescStoreMake();
// The store, or null when no compact page was parsed yet.
vx_FIM_DescStore* FIMDescStoreGet();
// Deletes the store (Quit, once no run is active).
void FIMDescStoreFree();
