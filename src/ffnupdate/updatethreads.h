#pragma once
// The two threads of an update's second phase over a bundle: the author
// check of every saved story and the search for stories newer than the
// saved run. Both report to the update panel; the author thread's events
// carry the option flag true, the new-story thread's false.
#include <wx/string.h>

#include <memory>

#include "net/threads.h"

class vxFFN_UpdateBundle;
class vxFFNItem;
class vxFFNResColl;
class vxFFNSearch;
class vxFicLimit;

// Outcome of one saved story's author check.
enum vxAuthOutcome { vxao_UPDATED = 0, vxao_AUTHORNAME = 1, vxao_MISSING = 2, vxao_UNCHANGED = 3 };

class vxAuthThread : public vxMultiThreadNoLoop {
 public:
  vxAuthThread();
  bool SetBundle(vxFFN_UpdateBundle* bundle);
  ExitCode Entry() override;

 private:
  // False ends the run (a page that does not parse, or a stop).
  bool HandleList(unsigned n, unsigned total);
  // False when the story's check failed or the run was stopped.
  bool HandleStory(unsigned n, unsigned i);
  // The author page is at hand (or the author vanished); false when the
  // page could not be had for another reason, which leaves the story unchecked.
  bool FetchAuthor(unsigned long author_id, const wxString& author_name, bool& missing);

  vxFFN_UpdateBundle* bundle_ = nullptr;
  vxFFNResColl* saved_ = nullptr;
  vxFFNSearch* search_ = nullptr;
  unsigned storycount_ = 0;
};

class vxFFNUpdateNewThread : public vxMultiDownloadThread {
 public:
  vxFFNUpdateNewThread();
  ~vxFFNUpdateNewThread() override;
  bool SetBundle(vxFFN_UpdateBundle* bundle);
  ExitCode Entry() override;
  void PreFetch1() override;
  void PreFetch2() override {}
  void SetUrl() override;
  bool ProcessPage() override;
  unsigned long NewPagecount() const override;
  void PostPageAction() override;

 private:
  // False ends the run.
  bool HandleCategory(int index);

  std::unique_ptr<vxFicLimit> limit_;
  vxFFN_UpdateBundle* bundle_ = nullptr;
  vxFFNSearch* search_ = nullptr;
  bool samecat_ = false;
};
