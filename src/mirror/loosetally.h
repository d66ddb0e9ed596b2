#pragma once
// The entries a mirror's plan took as the same only by a loose comparison,
// on a device whose rules neither its probes nor what it holds could
// tell: counted with why, for the notice the run ends with.
#include <wx/string.h>

#include <vector>

struct vxTargetVolume;

class vxLooseTally {
 public:
  // One entry, on the device `on`, paired with the target's entry by folded
  // letter case (`byname`), and the same by its time only as FAT or exFAT
  // would keep it (`bytime`).
  void Add(bool byname, bool bytime, const vxTargetVolume& on);
  unsigned Entries() const { return entries_; }
  // How many and why ("2 entries compared loosely: the target is
  // read-only ..."); empty when none were.
  wxString Line() const;
  // How they were compared ("1 by folded letter case, 1 by times ...").
  wxString Detail() const;

 private:
  unsigned entries_ = 0;
  unsigned bynames_ = 0;
  unsigned bytimes_ = 0;
  // Why each device could not be probed, once each.
  std::vector<wxString> causes_;
};
