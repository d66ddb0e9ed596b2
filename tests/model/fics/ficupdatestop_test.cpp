// Stop at every point of an Update Fics run: while each request is on its
// way, right after each answer, and while the folder is listed and read.
// Every run ends halted with a tally that counts each fic of the folder
// once, and a fic's file is rewritten only when it counts as updated.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ficupdatetest.h"
#include "sites/ffn/ffnhost.h"
#include "sites/fim/fimhost.h"
#include "support/endlinecount.h"
#include "support/proxyenv.h"
#include "support/squidpages.h"

using namespace fictest;

namespace {

// The folder, listed in this order: a complete fic (skipped), a fic with
// an update of three chapters, a fic whose page fails through its round, a
// second complete fic, and a fine fic without an update.
constexpr unsigned kUpdated = 5101, kFailing = 5102, kFine = 5103, kComplete = 5104, kComplete2 = 5105;
constexpr unsigned long kFics = 5;

class FicUpdateStop : public FicUpdate {
 protected:
  void SetUp() override {
    FicUpdate::SetUp();
    ServeFFN(kUpdated, 3, june1);
    Servers().ffn.Script(FFNPath(kFailing, 1), vxtest::LoopbackResponse::Status(500, "<html>Oops</html>"));
    ServeFFN(kFine, 1);
    ServeFFN(kComplete, 1, may17, true);
    ServeFFN(kComplete2, 1, may17, true);
  }
  // A fresh folder of the five fics; the updated fic's file.
  std::string Tree(const std::string& name) {
    const std::string tree = Folder(name);
    const std::vector<std::string> folders = Chain(tree, kFics);
    WriteFFN(kComplete, 1, folders[0], 500, may17, true);
    updated_ = WriteFFN(kUpdated, 1, folders[1]).at(0);
    WriteFFN(kFailing, 1, folders[2]);
    WriteFFN(kComplete2, 1, folders[3], 500, may17, true);
    WriteFFN(kFine, 1, folders[4]);
    before_ = vxtest::ReadFileBytes(updated_);
    return tree;
  }
  // One run over tree with its own gate, whose stop the test orders.
  void RunWithGate(const std::string& tree, vxNewPauser& gate) {
    params.pauser = &gate;
    Launch(tree);
    const bool exited = progress.WaitForCount(vx_DOWNL_EXITED_EVENT, 1);
    progress.SetPostHook(nullptr);
    params.pauser = &pauser;
    ASSERT_TRUE(exited);
  }
  // What every stopped run holds to: halted, each fic counted once in the
  // tally and in the line the user reads, one report per fic handled, and
  // the updated fic's file rewritten only when it counts as updated.
  void ExpectEveryFicOnce() {
    ExpectHaltedCounting(kFics);
    const vxFicUpdateTally* tally = Tally();
    ASSERT_NE(tally, nullptr);
    EXPECT_EQ(vxtest::ReadFileBytes(updated_) != before_, tally->Updated() == 1) << tally->Line();
    EXPECT_EQ(EndWords(2), (V{"end", "exit"}));
  }
  // Halted, with each of `fics` counted once in the tally and in the line
  // the user reads, and one report per fic handled.
  void ExpectHaltedCounting(unsigned long fics) {
    const vxFicUpdateTally* tally = Tally();
    ASSERT_NE(tally, nullptr);
    EXPECT_EQ(tally->RunEnd(), vxFicUpdateTally::vxfe_HALTED);
    const unsigned long held = tally->Count(vxFicUpdateTally::vxfk_NOTCHECKED) +
                               tally->Count(vxFicUpdateTally::vxfk_NOTUPDATED) +
                               tally->Count(vxFicUpdateTally::vxfk_NOTWRITTEN);
    EXPECT_EQ(tally->Checked() + held + tally->NotReached() + tally->Skipped(), fics) << tally->Line();
    EXPECT_EQ(vxtest::FicsInEndLine(tally->Line()), static_cast<long>(fics)) << tally->Line();
    EXPECT_EQ(Reports().size(), tally->Checked() + held) << tally->Line();
  }

  std::string updated_;
  std::string before_;
};

}  // namespace

// The run without a stop, whose requests the stops below fall at.
TEST_F(FicUpdateStop, TheRunWithoutAStopCountsEveryFic) {
  Update(Tree("whole"));
  const vxFicUpdateTally* tally = Tally();
  ASSERT_NE(tally, nullptr);
  EXPECT_EQ(tally->Line(),
            "1 of 5 fics could not be checked: FanFiction.Net could not serve the page: HTTP 500 Internal Server "
            "Error. 2 Fics checked. 1 updated. 2 complete fics were skipped.");
  EXPECT_EQ(Servers().ffn.Requests().size(), 3u + vxDown::minor_retries + 1 + 1);
}

// Stop while each request in turn is on its way (the site holds its
// answer), and right after each answer came (ordered on the thread as it
// next reports): every fic is counted once, and a fic stopped between its
// chapters is not updated, not checked, and its file stays.
TEST_F(FicUpdateStop, StopAtEveryRequestCountsEveryFicOnce) {
  Update(Tree("whole"));
  const std::vector<vxtest::LoopbackRequest> requests = Servers().ffn.Requests();
  ASSERT_EQ(requests.size(), 9u);
  bool stoppedBetweenChapters = false;
  for (size_t k = 1; k <= requests.size(); ++k) {
    const std::string path = requests[k - 1].target;
    for (bool answered : {false, true}) {
      SCOPED_TRACE("request " + std::to_string(k) + " " + path + (answered ? ", answered" : ", on its way"));
      const std::string tree = Tree("tree" + std::to_string(k) + (answered ? "a" : "w"));
      vxNewPauser gate(&progress);
      if (answered) {
        // The thread reports nothing while a request is on its way: its
        // first report once the site saw request k follows k's answer.
        progress.SetPostHook([&gate, k](const wxEvent&) {
          if (Servers().ffn.Requests().size() >= k) gate.Stop();
        });
      } else {
        // The earlier requests of the same page get its usual answer.
        const bool failing = path == FFNPath(kFailing, 1);
        for (size_t j = 1; j < k; ++j)
          if (requests[j - 1].target == path)
            Servers().ffn.Queue(path, vxtest::LoopbackResponse::Status(500, "<html>Oops</html>"));
        const std::string body = failing ? std::string() : Bytes(FFNChapterOf(kUpdated, 1, 1));
        Servers().ffn.Queue(path, vxtest::LoopbackResponse::Delayed(600000, body));
      }
      Servers().ClearRequests();
      progress.Clear();
      params.pauser = &gate;
      ficparams = std::make_unique<vxFicDownParams>("dummy", 500, skeleton);
      ficparams->indir = wxString::FromUTF8(tree);
      auto* thread = new vxUpdateFicThread();
      ASSERT_TRUE(thread->SetParams(&params));
      thread->SetFicData(ficparams.get());
      ASSERT_EQ(thread->Create(), wxTHREAD_NO_ERROR);
      ASSERT_EQ(thread->Run(), wxTHREAD_NO_ERROR);
      if (!answered) {
        ASSERT_TRUE(Servers().ffn.WaitForRequests(k));
        gate.Stop();
      }
      const bool exited = progress.WaitForCount(vx_DOWNL_EXITED_EVENT, 1);
      progress.SetPostHook(nullptr);
      params.pauser = &pauser;
      ASSERT_TRUE(exited);
      EXPECT_EQ(Servers().ffn.Requests().size(), k) << "no request after the stop";
      ExpectEveryFicOnce();
      const vxFicUpdateTally* tally = Tally();
      ASSERT_NE(tally, nullptr);
      if (tally->Count(vxFicUpdateTally::vxfk_NOTUPDATED) == 1) {
        stoppedBetweenChapters = true;
        EXPECT_EQ(tally->Reasons(vxFicUpdateTally::vxfk_NOTUPDATED).at(0).why.cause.Text(vxDown::Place::vxpl_INSIDE), "the run was stopped");
        EXPECT_EQ(tally->Checked(), 0u) << tally->Line();
      }
    }
  }
  EXPECT_TRUE(stoppedBetweenChapters) << "some stop fell between the updated fic's chapters";
}

// Behind a proxy whose own word is that it cannot reach FanFiction.Net
// (squid's 504 through the first fic's round), the second FFN fic is not
// asked and the FIM fic is checked. Stop while each request in turn is on
// its way, and right after each answer: every run ends halted, asks
// nothing after the stop, and counts each fic once.
TEST_F(FicUpdateStop, StopAtEveryRequestThroughAProxyCountsEveryFicOnce) {
  vxtest::LoopbackServer proxy;
  const std::string name = "127.0.0.1:" + std::to_string(proxy.Port());
  constexpr unsigned kId = 5200;
  constexpr unsigned long kThree = 3;
  const std::string ffn = ffnsite::FFNBase().utf8_string() + FFNPath(kId + 1, 1);
  const std::string fim = fimsite::FIMBase().utf8_string() + "/story/1042/";
  const vxtest::LoopbackResponse unreached = vxtest::SquidsOwnPage(504, "ERR_READ_TIMEOUT 0", proxy.Port());
  proxy.Script(ffn, unreached);
  proxy.Script(fim, vxtest::SquidPassedOn(vxtest::LoopbackResponse::Page(Bytes(FIMIndex())), proxy.Port()));
  const vxtest::ProxyEnvironment environment("http_proxy", "http://" + name, "", &params);
  // The FIM fic is complete: checked all the same.
  Update(TwoFFNFicsThenAFIMFic(kId), 500, true);
  const std::vector<vxtest::LoopbackRequest> requests = proxy.Requests();
  ASSERT_EQ(requests.size(), vxDown::minor_retries + 2u);
  const vxFicUpdateTally* whole = Tally();
  ASSERT_NE(whole, nullptr);
  const wxString met = "The proxy " + name + " could not reach FanFiction.Net: 504 Gateway Timeout";
  EXPECT_EQ(whole->Line(), "2 of 3 fics could not be checked: t" + met.Mid(1) + " (1); not asked because t" +
                               met.Mid(1) + " (1). 1 Fic checked. None updated.");
  unsigned id = kId;
  for (size_t k = 1; k <= requests.size(); ++k) {
    const std::string target = requests[k - 1].target;
    for (bool answered : {false, true}) {
      SCOPED_TRACE("request " + std::to_string(k) + " " + target + (answered ? ", answered" : ", on its way"));
      id += 10;
      const std::string tree = TwoFFNFicsThenAFIMFic(id);
      proxy.Script(fimsite::FIMBase().utf8_string() + "/story/1042/",
                   vxtest::SquidPassedOn(vxtest::LoopbackResponse::Page(Bytes(FIMIndex())), proxy.Port()));
      proxy.Script(ffnsite::FFNBase().utf8_string() + FFNPath(id + 1, 1), unreached);
      const std::string asked = target == ffn ? ffnsite::FFNBase().utf8_string() + FFNPath(id + 1, 1) : fim;
      vxNewPauser gate(&progress);
      if (answered) {
        progress.SetPostHook([&gate, &proxy, k](const wxEvent&) {
          if (proxy.Requests().size() >= k) gate.Stop();
        });
      } else {
        // The earlier requests of the same page get its usual answer.
        for (size_t j = 1; j < k; ++j)
          if (requests[j - 1].target == target) proxy.Queue(asked, unreached);
        proxy.Queue(asked, vxtest::LoopbackResponse::Delayed(600000, std::string()));
      }
      proxy.ClearRequests();
      params.pauser = &gate;
      Launch(tree, 500, true);
      if (!answered) {
        ASSERT_TRUE(proxy.WaitForRequests(k));
        gate.Stop();
      }
      const bool exited = progress.WaitForCount(vx_DOWNL_EXITED_EVENT, 1);
      progress.SetPostHook(nullptr);
      params.pauser = &pauser;
      ASSERT_TRUE(exited);
      EXPECT_EQ(proxy.Requests().size(), k) << "no request after the stop";
      ExpectHaltedCounting(kThree);
    }
  }
}

// Stop while the folder is listed, and while its files are read: the line
// says what was read, and how much was not, never a count it does not know.
TEST_F(FicUpdateStop, StopWhileTheFolderIsReadSaysWhatWasRead) {
  struct Case {
    const char* name;
    wxEventType type;  // the report the stop is ordered at
    const char* category;  // its category's name, or "" for an item
    int index;             // the item's index
    const char* line;
  };
  const Case cases[] = {
      {"listing", vx_DOWNL_CATSTART_EVENT, "Getting list of HTML files", 0,
       "The run was stopped before the fics were counted."},
      {"before the first file", vx_DOWNL_CATSTART_EVENT, "Checking all the HTML files", 0,
       "5 of 5 HTML files were not reached: the run was stopped."},
      {"at the third file", vx_DOWNL_PSTART_EVENT, "", 3,
       "3 of 5 HTML files were read, holding 3 fics. 2 of 5 HTML files were not reached: the run was stopped."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string tree = Tree(std::string("read ") + c.name);
    vxNewPauser gate(&progress);
    progress.SetPostHook([&gate, &c](const wxEvent& event) {
      const auto* report = dynamic_cast<const vxThreadEvent*>(&event);
      if (!report || event.GetEventType() != c.type) return;
      if (*c.category ? report->GetString1() == c.category : report->GetInt1() == c.index) gate.Stop();
    });
    RunWithGate(tree, gate);
    const vxFicUpdateTally* tally = Tally();
    ASSERT_NE(tally, nullptr);
    EXPECT_EQ(tally->RunEnd(), vxFicUpdateTally::vxfe_HALTED);
    EXPECT_EQ(tally->Line(), c.line);
    EXPECT_TRUE(Servers().ffn.Requests().empty());
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(progress.Count(vx_FICDOWNUP_NOFILES), 0u);
    EXPECT_EQ(EndWords(3), (V{"halt", "end", "exit"}));
  }
}
