#pragma once
// The worker thread of an AO3 works run: walks the picked fandoms and
// fetches each one's listing pages into the run's result collection. Any
// page that fails ends the fandom as failed and the run without its end,
// and a stop inside a fandom ends it halted; the run's last line counts
// the fandom it ended in (begun when a page of it was read) and the
// fandoms it never searched, with the reason.
#include "search/searchthreads.h"

class vxAO3ResColl;
class vxAO3Search;

class vxAO3Thread : public vxMultiSearchThreadBase {
 public:
  vxAO3Thread() = default;

  ExitCode Entry() override;
  void PreFetch1() override;
  void SetUrl() override;
  bool ProcessPage() override;

 private:
  FirstPages BeginCategory() override;
  // A fandom is never skipped.
  bool SkipsFailedCategory() const override { return false; }

  vxAO3ResColl* ao3results = nullptr;  // not owned
  vxAO3Search* ao3search = nullptr;    // not owned
};
