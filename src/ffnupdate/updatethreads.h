#pragma once
// The two threads of an update's second phase over a bundle: the author
// check of every saved story and the search for stories newer than the
// saved run. Both report to the update panel; the author thread's events
// carry the option flag true, the new-story thread's false.
//
// A site that refuses the program (an HTTP status, a browser check) ends
// either thread failed, with the refusal as its failed item. So does a run
// in which no page could be had at all: the author thread when no author
// page came, the new-story thread when no category could be read.
#include <wx/string.h>

#include <map>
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
  // page could not be had for another reason, which leaves the story
  // unchecked. Each author's page is asked for once per run, whatever
  // its answer: a failed one fails the author's later stories alike.
  bool FetchAuthor(unsigned long author_id, const wxString& author_name, bool& missing);
  // No author page came in the whole run: the last failure fails the run.
  void SendRunFailure();

  vxFFN_UpdateBundle* bundle_ = nullptr;
  vxFFNResColl* saved_ = nullptr;
  vxFFNSearch* search_ = nullptr;
  unsigned storycount_ = 0;
  // What the pages of authors that could not be had met.
  std::map<unsigned long, FetchOutcome> failedauthors_;
  FetchOutcome lastfailure_;
  unsigned long authorshad_ = 0;  // author pages had, vanished authors included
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
  int catsread_ = 0;  // categories whose pages were read
};
