#pragma once
// A named set of filters kept in the order of their names. The map owns its
// filters: whatever removes or replaces one deletes it.
#include <map>
#include <memory>

#include "core/basecollection.h"
#include "filters/basefilter.h"

class vxBasePD;

typedef std::map<wxString, std::unique_ptr<vxBaseFilter>> stl_FilterMap;

class vxFilterMap : public vxBaseCollection {
 public:
  vxFilterMap() = default;
  ~vxFilterMap() override;

  wxString GetTypeID() const override;
  bool DeleteAtIndex(unsigned n) override;

  // The map that expression filters read into this map refer to.
  bool SetMapPtr(vxFilterMap* map);
  bool NameExists(const wxString& name) const;
  // Still owned by the map.
  vxBaseFilter* GetItem(const wxString& name) const;
  bool GetIndexByName(const wxString& name, size_t& position) const;
  // On success the map owns the filter; on refusal the caller keeps it.
  bool AddFilter(vxBaseFilter* filter, size_t& position);
  bool DeleteByName(const wxString& name);
  // Refused (the caller keeps the filter) when the new filter's name is held
  // by another filter of the map.
  bool ReplaceByName(const wxString& oldName, vxBaseFilter* filter, size_t& position);
  bool ReplaceSame(vxBaseFilter* filter, size_t& position);
  void DeleteAll();
  bool MatchAll(vxBasePD* item) const;
  // Gives every expression filter private copies of the filters it names;
  // returns how many expression filters there are.
  unsigned CopyLoad();
  // Checks the references of every expression filter with one verifier;
  // stops at the first failure with its error text.
  bool VerifyNames(wxString& error, bool skipOwnName);

 protected:
  unsigned EntryCount() const override { return static_cast<unsigned>(entries.size()); }
  vxBaseObj* EntryAt(unsigned n) const override;
  void ClearEntries() override { DeleteAll(); }
  bool ReadEntry(vxFileReader* reader, unsigned long n) override;

 private:
  size_t PositionOf(stl_FilterMap::const_iterator it) const;
  // Position of the entry that is `entry`; -1 when the map holds none.
  int PositionOfEntry(const vxBaseObj* entry) const;
  // Keeps the entry pointers and cursor numbers of both cursors on the
  // entry they stood on after `from` was replaced by `to`.
  void FollowEntry(vxBaseFilter* from, vxBaseFilter* to);

  stl_FilterMap entries;
  vxFilterMap* mapptr = nullptr;
};
