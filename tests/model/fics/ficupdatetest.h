#pragma once
// The downloaded-fic updater's test fixture: one loopback server per fic
// site, trees of fic files written by the program's own fic writer, runs
// of the updater thread recorded as events, and what they came to.
#include <gtest/gtest.h>

#include <wx/filename.h>

#include <memory>
#include <string>
#include <vector>

#include "core/skeleton.h"
#include "fics/fanfic.h"
#include "fics/ficdownparams.h"
#include "fics/updatefic.h"
#include "fics_testsupport.h"
#include "net/pauser.h"
#include "net/runsites.h"
#include "net/threadevent.h"
#include "support/eventrecorder.h"
#include "support/filetree.h"
#include "support/progresswords.h"
#include "support/quicktimings.h"
#include "support/tempdir.h"

namespace fictest {

using V = std::vector<std::string>;

// May 17, 2009 and June 1, 2009, as the FFN pages give them.
inline const char* const may17 = "1242518400";
inline const char* const june1 = "1243814400";

// FFN page `chapter` of fic `id` with `count` parts, updated at `stamp`.
inline std::string FFNPage(unsigned id, unsigned chapter, unsigned count, const char* stamp = may17, bool complete = false) {
  wxString page = FFNChapter(chapter, count, complete);
  page.Replace("1204", wxString::Format("%u", id));
  page.Replace(may17, stamp);
  return Bytes(page);
}

inline std::string FFNPath(unsigned id, unsigned chapter) { return "/s/" + std::to_string(id) + "/" + std::to_string(chapter) + "/"; }

// Serves every part of an FFN fic.
inline void ServeFFN(unsigned id, unsigned count, const char* stamp = may17, bool complete = false) {
  for (unsigned c = 1; c <= count; ++c) Servers().ffn.ServeBody(FFNPath(id, c), FFNPage(id, c, count, stamp, complete));
}

inline V Lines(const vxtest::LoopbackServer& server) {
  V out;
  for (const auto& r : server.Requests()) out.push_back(r.method + " " + r.target);
  return out;
}

class FicUpdate : public vxtest::TempDirTest {
 protected:
  void SetUp() override {
    vxtest::TempDirTest::SetUp();
    Servers().ClearRequests();
    skeleton.main_header = "<html><<#TEXT_FORM#>>";
    skeleton.item = "<h2><<#FICPART_LABEL#>></h2><<#FICPART_TEXT#>>";
    skeleton.main_footer = "</html>";
    for (const auto& type : {vx_DOWNL_START_EVENT, vx_DOWNL_END_EVENT, vx_DOWNL_PEND_EVENT, vx_DOWNL_PHALT_EVENT,
                             vx_DOWNL_CATSTART_EVENT, vx_DOWNL_CATEND_EVENT, vx_DOWNL_EXITED_EVENT})
      progress.Record(type);
    progress.Record(vx_FICDOWNUP_UPDATE);
    progress.Record(vx_FICDOWNUP_NOFILES);
    progress.Record(vx_FICDOWNUP_TALLY);
    params.pauser = &pauser;
    params.target = &progress;
    params.noautopause = true;
    params.pauseonbusy = true;
  }

  std::string Folder(const std::string& name) { return vxtest::MakeDir(name); }

  // Writes a fic as a download does: page 1 (an index page on index sites),
  // then every further page, through the fic skeleton. The paths written.
  V WriteFic(vx_FICTYPE type, const std::vector<std::string>& pages, const std::string& folder,
             const wxString& base = "night", unsigned long guide = 500) {
    wxFileName::Mkdir(wxString::FromUTF8(folder), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    vxFanfic fic(type);
    fic.SetSkeleton(&skeleton);
    fic.SetFileBase(base, wxString::FromUTF8(folder), guide);
    const bool index = type == vxft_MMO || type == vxft_FIM || type == vxft_HPF;
    const wxString first = wxString::FromUTF8(pages.at(0));
    EXPECT_TRUE(index ? fic.DoIndexPage(first) != nullptr : fic.DoPageOne(first) != nullptr);
    for (size_t p = 1; p < pages.size(); ++p) EXPECT_TRUE(fic.AddPage(wxString::FromUTF8(pages[p])));
    V paths;
    EXPECT_TRUE(fic.StartResult()) << fic.GetError();
    for (unsigned long n = 1; n <= fic.GetFilecount(); ++n) {
      EXPECT_TRUE(fic.WriteFile(n)) << fic.GetError();
      paths.push_back(fic.GetFilePath(n).ToStdString(wxConvUTF8));
    }
    fic.FinishAfter();
    return paths;
  }
  // A fresh tree "tree<id>" of three fics, listed depth first: the FFN
  // fics id + 1 and id + 2 of a chapter each, then the FIM fic (1042).
  std::string TwoFFNFicsThenAFIMFic(unsigned id) {
    const std::string tree = Folder("tree" + std::to_string(id));
    WriteFFN(id + 1, 1, tree + "/a/b");
    WriteFFN(id + 2, 1, tree + "/a");
    WriteFic(vxft_FIM, {Bytes(FIMIndex()), Bytes(FIMChapter(1, 2)), Bytes(FIMChapter(2, 2))}, tree, "lanterns");
    return tree;
  }
  V WriteFFN(unsigned id, unsigned count, const std::string& folder, unsigned long guide = 500,
             const char* stamp = may17, bool complete = false) {
    std::vector<std::string> pages;
    for (unsigned c = 1; c <= count; ++c) pages.push_back(FFNPage(id, c, count, stamp, complete));
    return WriteFic(vxft_FFN, pages, folder, "night", guide);
  }

  // Starts an updater run over folder, with the requests and events so
  // far forgotten.
  void Launch(const std::string& folder, unsigned long guide = 500, bool checkCompleted = false) {
    Servers().ClearRequests();
    progress.Clear();
    params.sites = std::make_shared<vxRunSites>();  // nothing an earlier run met counts
    ficparams = std::make_unique<vxFicDownParams>("dummy", guide, skeleton);
    ficparams->indir = wxString::FromUTF8(folder);
    ficparams->check_completed = checkCompleted;
    auto* thread = new vxUpdateFicThread();
    ASSERT_TRUE(thread->SetParams(&params));
    thread->SetFicData(ficparams.get());
    ASSERT_EQ(thread->Create(), wxTHREAD_NO_ERROR);
    ASSERT_EQ(thread->Run(), wxTHREAD_NO_ERROR);
  }
  // One updater run over folder; waits for the thread's exit notice.
  void Update(const std::string& folder, unsigned long guide = 500, bool checkCompleted = false) {
    Launch(folder, guide, checkCompleted);
    ASSERT_TRUE(progress.WaitForCount(vx_DOWNL_EXITED_EVENT, 1));
  }
  // The fics reported, in order: "<code> <title ( by author )>".
  V Reports() const {
    V out;
    for (const auto& e : progress.Events()) {
      if (e->GetEventType() != vx_FICDOWNUP_UPDATE) continue;
      const auto* c = dynamic_cast<const wxCommandEvent*>(e.get());
      out.push_back(std::to_string(c->GetInt()) + " " + c->GetString().ToStdString(wxConvUTF8));
    }
    return out;
  }
  // The reason each fic report carries, in order ("" for none).
  std::vector<wxString> Reasons() const {
    std::vector<wxString> out;
    for (const auto& e : progress.Events()) {
      if (e->GetEventType() != vx_FICDOWNUP_UPDATE) continue;
      const vxFicReport* report = vxPayloadOf<vxFicReport>(*e);
      out.push_back(report ? report->why.cause.Text() : wxString("(no payload)"));
    }
    return out;
  }
  // The detail each fic report carries, in order.
  std::vector<wxString> Details() const {
    std::vector<wxString> out;
    for (const auto& e : progress.Events())
      if (const vxFicReport* report = vxPayloadOf<vxFicReport>(*e); report && e->GetEventType() == vx_FICDOWNUP_UPDATE)
        out.push_back(report->detail);
    return out;
  }
  // The text and the reason of the last failed page-end event.
  wxString LastFailure() const {
    wxString text;
    for (const auto& e : progress.Events()) {
      const auto* t = dynamic_cast<const vxThreadEvent*>(e.get());
      if (t && e->GetEventType() == vx_DOWNL_PEND_EVENT && t->GetResultAction() == vxDown::vxra_FAILED)
        text = t->GetString1() + " :" + t->GetString2() + " | " + t->GetTrouble().cause.Text();
    }
    return text;
  }
  V Words() const { return vxtest::ProgressWords(progress); }
  // The run's tally; null when it sent none.
  const vxFicUpdateTally* Tally() const {
    const vxFicUpdateTally* tally = nullptr;
    for (const auto& e : progress.Events())
      if (e->GetEventType() == vx_FICDOWNUP_TALLY) tally = vxPayloadOf<vxFicUpdateTally>(*e);
    return tally;
  }
  // The folders of a tree of `n` fics listed in order: each below the next
  // (a folder's sub-folders are listed before its files).
  static std::vector<std::string> Chain(const std::string& tree, size_t n) {
    std::vector<std::string> folders;
    for (size_t k = 0; k < n; ++k) {
      std::string folder = tree;
      for (size_t depth = k + 1; depth < n; ++depth) folder += "/x";
      folders.push_back(folder);
    }
    return folders;
  }
  // The last words of the run: how it ended.
  V EndWords(size_t n) const {
    const V words = Words();
    return words.size() < n ? words : V(words.end() - static_cast<long>(n), words.end());
  }

  vxtest::QuickFetchTimings quick;
  vxtest::EventRecorder progress;
  vxNewPauser pauser{&progress};
  vxDownloadParams params;
  vxSkeletonFicPart skeleton;
  std::unique_ptr<vxFicDownParams> ficparams;
};

inline const std::string kNight = "Night Watch & Co ( by kestrel )";

}  // namespace fictest
