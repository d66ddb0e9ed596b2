// The downloaded-fic updater against one loopback server per fic site, on
// trees of fic files written by the program's own fic writer: the result
// code of each fic, the requests it costs, the files it rewrites or leaves
// alone, the information blocks it accepts, and the tally the run ends by.
#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/filename.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/globalsettings.h"
#include "core/skeleton.h"
#include "fics/fanfic.h"
#include "fics/ficblock.h"
#include "fics/ficdownparams.h"
#include "fics/updatefic.h"
#include "fics_testsupport.h"
#include "ficupdatetest.h"
#include "net/pauser.h"
#include "sites/ffn/ffnficextract.h"
#include "sites/ffn/ffnhost.h"
#include "support/dirfault.h"
#include "support/eventrecorder.h"
#include "support/filetree.h"
#include "support/progresswords.h"
#include "support/proxyenv.h"
#include "support/quicktimings.h"
#include "support/tempdir.h"
#include "support/testlog.h"

using namespace fictest;

TEST_F(FicUpdate, UnchangedFicCostsOneGetAndStaysAsItWas) {
  const std::string tree = Folder("tree");
  const V written = WriteFFN(2001, 3, tree);
  ASSERT_EQ(written.size(), 1u);
  const std::string before = vxtest::ReadFileBytes(written[0]);
  ServeFFN(2001, 3);
  Update(tree);
  EXPECT_EQ(Reports(), (V{"0 " + kNight}));
  EXPECT_EQ(Lines(Servers().ffn), (V{"GET /s/2001/1/"}));
  EXPECT_EQ(vxtest::ReadFileBytes(written[0]), before);
  EXPECT_EQ(Words(), (V{"start",   "cat Getting list of HTML files", "done",  "catend done",
                        "cat Checking all the HTML files",           "done",  "catend done",
                        "cat Night Watch & Co",                      "done",  "catend done",
                        "end",     "exit"}));
}

TEST_F(FicUpdate, EachChangeAloneRewritesTheFic) {
  struct Case {
    const char* name;
    unsigned count;
    const char* stamp;
    bool complete;
    int code;
    const char* block;  // what the rewritten block says
  };
  // Stored: 2 parts, May 17, in progress.
  const Case cases[] = {
      {"later date", 2, june1, false, 1, "UPDATED_DATE;06-01-2009"},
      {"now complete", 2, may17, true, 1, "COMPLETE;true"},
      {"a new part", 3, may17, false, 1, "FIC_PARTCOUNT;3"},
      {"a part less", 1, may17, false, 1, "FIC_PARTCOUNT;1"},
      {"an earlier date", 2, "1230768000", false, 0, "UPDATED_DATE;05-17-2009"},
  };
  unsigned id = 2100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++id;
    const std::string tree = Folder("tree" + std::to_string(id));
    const V written = WriteFFN(id, 2, tree);
    ServeFFN(id, c.count, c.stamp, c.complete);
    Update(tree);
    EXPECT_EQ(Reports(), (V{std::to_string(c.code) + " " + kNight}));
    EXPECT_EQ(Servers().ffn.Requests().size(), c.code == 1 ? c.count : 1u);
    const std::string file = vxtest::ReadFileBytes(written[0]);
    EXPECT_NE(file.find(c.block), std::string::npos) << file.substr(0, 400);
    if (c.code == 1) {
      EXPECT_NE(file.find("<h2>Part" + std::to_string(c.count) + "</h2>"), std::string::npos);
    }
  }
}

TEST_F(FicUpdate, SiteFailuresGiveTheirCodesAndWriteNothing) {
  struct Case {
    const char* name;
    vxtest::LoopbackResponse answer;
    int code;
    unsigned requests;
    const char* detail = "";  // in the report's detail
  };
  const Case cases[] = {
      {"missing", vxtest::LoopbackResponse::Page("<html>Story Not Found<hr size=1 noshade>Unable to locate story.</html>"),
       2, 1},
      // The parser's words go with the fic's report, for its line's tooltip.
      {"another story", vxtest::LoopbackResponse::Page(FFNPage(8508883, 1, 1)), 3, 1, "its own id is 8508883"},
      {"unparsable", vxtest::LoopbackResponse::Page(
                         "<html><div id=pre_story_links>x</div>The author would like to thank you for your continued "
                         "support. Your review has been posted.</html>"),
       3, 1},
      {"gone", vxtest::LoopbackResponse::Status(404, "<html>Not Found</html>"), 2, 1},
      // Asked again within the round; it fails that one fic, not the site.
      {"server error", vxtest::LoopbackResponse::Status(500, "oops"), 4, 5},
      {"gone for good", vxtest::LoopbackResponse::Status(410, "<html>Gone</html>"), 4, 1},
  };
  // A missing fic was checked; a run whose only fic could not be checked
  // has failed at that fic's section, with its reason.
  const V checked_end = {"failed", "catend skipped", "end", "exit"};
  const V failed_end = {"failed", "catend skipped", "cat Night Watch & Co", "failed", "catend failed", "exit"};
  unsigned id = 2200;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++id;
    const std::string tree = Folder("tree" + std::to_string(id));
    const V written = WriteFFN(id, 1, tree);
    const std::string before = vxtest::ReadFileBytes(written[0]);
    Servers().ffn.Script(FFNPath(id, 1), c.answer);
    Update(tree);
    EXPECT_EQ(Reports(), (V{std::to_string(c.code) + " " + kNight}));
    EXPECT_EQ(Servers().ffn.Requests().size(), c.requests);
    EXPECT_EQ(vxtest::ReadFileBytes(written[0]), before);
    EXPECT_EQ(vxtest::DescribeTree(tree).size(), 1u);
    // The fic's category is skipped; the run ends well only when the fic was checked.
    const V words = Words();
    const V& end = c.code == 2 ? checked_end : failed_end;
    ASSERT_GE(words.size(), end.size());
    EXPECT_EQ(V(words.end() - static_cast<long>(end.size()), words.end()), end);
    EXPECT_EQ(Reasons().at(0).empty(), c.code == 2) << Reasons().at(0);
    EXPECT_TRUE(Details().at(0).Contains(c.detail)) << Details().at(0);
  }
}

namespace {
std::vector<int> Codes(const V& reports) {
  std::vector<int> out;
  for (const std::string& r : reports) out.push_back(std::stoi(r));
  return out;
}
}  // namespace

// A site that refuses the program is asked once: its later fics are not
// asked and say so with its reason, another site's fic is checked, and the
// run ends failed with the refusal.
TEST_F(FicUpdate, ARefusingSiteIsAskedOnceAndItsOtherFicsAreNotChecked) {
  struct Case {
    const char* name;
    vxtest::LoopbackResponse answer;
    const char* reason;
  };
  const Case cases[] = {
      {"browser check", vxtest::LoopbackResponse::BrowserCheck(), "only serves web browsers"},
      {"forbidden", vxtest::LoopbackResponse::Status(403, "<html>Forbidden</html>"), "HTTP 403 Forbidden"},
  };
  unsigned id = 4000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    id += 10;
    const std::string tree = TwoFFNFicsThenAFIMFic(id);
    Servers().ffn.Script(FFNPath(id + 1, 1), c.answer);
    Servers().ffn.Script(FFNPath(id + 2, 1), c.answer);
    Servers().fim.ServeBody("/story/1042/", Bytes(FIMIndex()));
    Update(tree, 500, true);
    EXPECT_EQ(Codes(Reports()), (std::vector<int>{vxfu_FAILED, vxfu_NOTCHECKED, vxfu_NOTUPDATED}));
    EXPECT_EQ(Lines(Servers().ffn), (V{"GET " + FFNPath(id + 1, 1)}));
    EXPECT_EQ(Servers().fim.Requests().size(), 1u);
    const std::vector<wxString> reasons = Reasons();
    ASSERT_EQ(reasons.size(), 3u);
    EXPECT_TRUE(reasons[0].Contains(c.reason)) << reasons[0];
    EXPECT_TRUE(reasons[0].StartsWith("FanFiction")) << reasons[0];
    EXPECT_TRUE(reasons[1].StartsWith("Not asked because the site refused Vorlix: FanFiction")) << reasons[1];
    EXPECT_FALSE(reasons[1].Contains("tries")) << reasons[1];
    EXPECT_TRUE(reasons[2].empty());
    const V words = Words();
    EXPECT_EQ(std::count(words.begin(), words.end(), "end"), 0);
    EXPECT_EQ(V(words.end() - 3, words.end()), (V{"failed", "catend failed", "exit"}));
    EXPECT_TRUE(LastFailure().Contains(c.reason)) << LastFailure();
  }
}

// A proxy that refuses the login, or cannot be reached, ends every site
// behind it for the run: the first fic is asked (once, or for its round)
// and names the proxy; every other fic, of its site and of the others, is
// not checked and not asked. The line counts what the requests met apart
// from the fics they cost nothing, and the run fails with the first.
TEST_F(FicUpdate, AProxyThatEndsEverySiteBehindItCostsTheFirstFicsRequestsOnly) {
  vxtest::LoopbackServer proxy;
  const std::string name = "127.0.0.1:" + std::to_string(proxy.Port());
  int closed = 0;
  {
    const vxtest::LoopbackServer gone;
    closed = gone.Port();
  }
  const std::string unreachable = "127.0.0.1:" + std::to_string(closed);
  vxtest::LoopbackResponse login = vxtest::LoopbackResponse::Status(407);
  login.headers.push_back({"Proxy-Authenticate", "Basic realm=\"proxy\""});
  struct Case {
    const char* name;
    std::string proxy;
    std::string met;  // the first fic's cause
    size_t requests;  // to the proxy that answers
  };
  const Case cases[] = {
      {"a refused login", name, "The proxy " + name + " did not take the login: 407 Proxy Authentication Required", 1},
      {"a proxy that cannot be reached", unreachable, "The proxy " + unreachable + " refused the connection", 0},
  };
  unsigned id = 4500;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    id += 10;
    const std::string tree = TwoFFNFicsThenAFIMFic(id);
    proxy.Script(ffnsite::FFNBase().utf8_string() + FFNPath(id + 1, 1), login);
    proxy.ClearRequests();
    {
      const vxtest::ProxyEnvironment environment("http_proxy", "http://" + c.proxy, "", &params);
      Update(tree, 500, true);
    }
    EXPECT_EQ(Codes(Reports()), (std::vector<int>{vxfu_FAILED, vxfu_NOTCHECKED, vxfu_NOTCHECKED}));
    EXPECT_EQ(proxy.Requests().size(), c.requests);
    EXPECT_TRUE(Servers().ffn.Requests().empty());
    EXPECT_TRUE(Servers().fim.Requests().empty());
    const wxString met = wxString::FromUTF8(c.met);
    const wxString notAsked = "Not asked because t" + met.Mid(1);
    EXPECT_EQ(Reasons(), (std::vector<wxString>{met, notAsked, notAsked}));
    const vxFicUpdateTally* tally = Tally();
    ASSERT_NE(tally, nullptr);
    EXPECT_EQ(tally->RunEnd(), vxFicUpdateTally::vxfe_FAILED);
    EXPECT_EQ(tally->Line(), "3 of 3 fics could not be checked: t" + met.Mid(1) + " (1); not asked because t" +
                                 met.Mid(1) + " (2).");
    EXPECT_EQ(EndWords(3), (V{"failed", "catend failed", "exit"}));
    EXPECT_TRUE(LastFailure().Contains(met)) << LastFailure();
  }
}

// A site that gives no answer is asked through one round of tries, and one
// that takes every request and answers none through two fics' rounds in a
// row: its other fics are not asked and say so with its reason (not the
// failed fics' tries), another site's fic is checked, and the run ends
// failed with the reason.
TEST_F(FicUpdate, ASiteThatGivesNoAnswerIsAskedOneRoundAndItsOtherFicsAreNotChecked) {
  const long quick_transfer = vxDown::timings.transfer_ms;
  struct Case {
    const char* name;
    vxtest::LoopbackResponse answer;
    long limitMs;     // the transfer limit; 0: the quick one
    unsigned failed;  // fics asked and failed before the site counts as silent
    const char* met;
    const char* notAsked;
  };
  const Case cases[] = {
      {"empty replies", vxtest::LoopbackResponse::Dropped(), 0, 1,
       "FanFiction.Net closed the connection without an answer",
       "Not asked because the site gave no answer: FanFiction.Net closed the connection without an answer"},
      // The server holds every request for good: the limit need only let it go out.
      {"every request held", vxtest::LoopbackResponse::Unanswered(), 500, 2,
       "FanFiction.Net took the request but sent no answer within 500 ms",
       "Not asked because FanFiction.Net held two requests in a row without an answer"},
  };
  unsigned id = 4200;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    id += 10;
    vxDown::timings.transfer_ms = c.limitMs != 0 ? c.limitMs : quick_transfer;
    const std::string tree = Folder("tree" + std::to_string(id));
    const std::vector<std::string> folders = Chain(tree, 5);
    for (unsigned k = 1; k <= 4; ++k) {
      WriteFFN(id + k, 1, folders[k - 1]);
      Servers().ffn.Script(FFNPath(id + k, 1), c.answer);
    }
    WriteFic(vxft_FIM, {Bytes(FIMIndex()), Bytes(FIMChapter(1, 2)), Bytes(FIMChapter(2, 2))}, folders[4], "lanterns");
    Servers().fim.ServeBody("/story/1042/", Bytes(FIMIndex()));
    Update(tree, 500, true);
    std::vector<int> codes(4, vxfu_NOTCHECKED);
    std::fill(codes.begin(), codes.begin() + c.failed, vxfu_FAILED);
    codes.push_back(vxfu_NOTUPDATED);
    EXPECT_EQ(Codes(Reports()), codes);
    V asked;
    for (unsigned k = 1; k <= c.failed; ++k)
      asked.insert(asked.end(), vxDown::minor_retries + 1, "GET " + FFNPath(id + k, 1));
    // The fetch may give up on the last request before the server has read it.
    EXPECT_TRUE(Servers().ffn.WaitForRequests(asked.size()));
    EXPECT_EQ(Lines(Servers().ffn), asked);
    EXPECT_EQ(Servers().fim.Requests().size(), 1u);
    const std::vector<wxString> reasons = Reasons();
    ASSERT_EQ(reasons.size(), 5u);
    const wxString met = c.met;
    const wxString notAsked = c.notAsked;
    for (size_t k = 0; k < 4; ++k) EXPECT_EQ(reasons[k], k < c.failed ? met : notAsked);
    EXPECT_TRUE(reasons[4].empty());
    const vxFicUpdateTally* tally = Tally();
    ASSERT_NE(tally, nullptr);
    EXPECT_EQ(tally->RunEnd(), vxFicUpdateTally::vxfe_FAILED);
    EXPECT_EQ(tally->Line(), "4 of 5 fics could not be checked: " + met + wxString::Format(" (%u); n", c.failed) +
                                 notAsked.Mid(1) + wxString::Format(" (%u). 1 Fic checked. None updated.", 4 - c.failed));
    EXPECT_EQ(EndWords(3), (V{"failed", "catend failed", "exit"}));
    EXPECT_TRUE(LastFailure().Contains(reasons[0])) << LastFailure();
  }
}

// An answer that fails one page, not the program, fails that one fic: the
// site's next fics are checked, and the run ends failed with it counted. A
// page whose answer began and then stalled past the transfer limit, or
// broke off, is such a failure, and says which; so is a request the
// site took and never answered. The server holds the slow ones for good:
// the stalled answer's limit is far above what its head takes to come, the
// held request's need only let the request go out.
TEST_F(FicUpdate, OneFicsFailedAnswerFailsThatFicAndTheNextAreChecked) {
  const std::string begun = FFNPage(4301, 1, 1).substr(0, 3000);
  const long quick_transfer = vxDown::timings.transfer_ms;
  struct Case {
    const char* name;
    vxtest::LoopbackResponse answer;
    const char* cause;  // how it starts: the tries follow
    size_t requests;    // of the failed fic
    long limitMs;       // the transfer limit; 0: the quick one
  };
  const Case cases[] = {
      {"server error", vxtest::LoopbackResponse::Status(500, "<html>no</html>"),
       "FanFiction.Net could not serve the page: HTTP 500 Internal Server Error", vxDown::minor_retries + 1, 0},
      {"gone for good", vxtest::LoopbackResponse::Status(410, "<html>no</html>"),
       "FanFiction.Net answered HTTP 410 Gone", 1, 0},
      {"bad request", vxtest::LoopbackResponse::Status(400, "<html>no</html>"),
       "FanFiction.Net answered HTTP 400 Bad Request", 1, 0},
      {"stalled", vxtest::LoopbackResponse::Hung(begun, 200000), "The page from FanFiction.Net stalled after its answer began",
       vxDown::minor_retries + 1, 3000},
      {"broken off", vxtest::LoopbackResponse::Truncated(begun, 200000),
       "The page from FanFiction.Net broke off after its answer began",
       vxDown::minor_retries + 1, 0},
      {"held without an answer", vxtest::LoopbackResponse::Unanswered(),
       "FanFiction.Net took the request but sent no answer within 500 ms", vxDown::minor_retries + 1, 500},
  };
  unsigned id = 4300;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    id += 10;
    vxDown::timings.transfer_ms = c.limitMs != 0 ? c.limitMs : quick_transfer;
    const std::string tree = Folder("tree" + std::to_string(id));
    const std::vector<std::string> folders = Chain(tree, 3);
    for (unsigned k = 1; k <= 3; ++k) {
      WriteFFN(id + k, 1, folders[k - 1]);
      ServeFFN(id + k, 1);
    }
    Servers().ffn.Script(FFNPath(id + 1, 1), c.answer);
    Update(tree);
    EXPECT_EQ(Codes(Reports()), (std::vector<int>{vxfu_FAILED, vxfu_NOTUPDATED, vxfu_NOTUPDATED}));
    EXPECT_EQ(Servers().ffn.RequestCount(FFNPath(id + 1, 1)), c.requests);
    EXPECT_EQ(Servers().ffn.RequestCount(FFNPath(id + 2, 1)), 1u);
    EXPECT_EQ(Servers().ffn.RequestCount(FFNPath(id + 3, 1)), 1u);
    const wxString cause = Reasons().at(0);
    EXPECT_TRUE(cause.StartsWith(c.cause)) << cause;
    const vxFicUpdateTally* tally = Tally();
    ASSERT_NE(tally, nullptr);
    // Inside the line a cause's "The" is lower case; a site's name keeps its case.
    const wxString inside = cause.StartsWith("The ") ? "t" + cause.Mid(1) : cause;
    EXPECT_EQ(tally->Line(), "1 of 3 fics could not be checked: " + inside + ". 2 Fics checked. None updated.");
    EXPECT_EQ(EndWords(3), (V{"failed", "catend failed", "exit"}));
  }
}

// The run fails with the last fic held back by what it met itself, its
// page named: not an earlier fic's reason, nor a fic that its site's
// refusal kept from being asked.
TEST_F(FicUpdate, TheRunFailsWithTheLastFicThatFailed) {
  using Answer = std::function<void(unsigned id)>;
  const Answer served = [](unsigned id) { ServeFFN(id, 1); };
  const auto answering = [](int status) {
    return Answer([status](unsigned id) {
      Servers().ffn.Script(FFNPath(id, 1), vxtest::LoopbackResponse::Status(status, "<html>no</html>"));
    });
  };
  struct Case {
    const char* name;
    std::vector<Answer> answers;  // the three fics' in turn
    std::vector<int> codes;
    unsigned last;  // the fic the run fails with, 1 to 3
    const char* cause;
  };
  const Case cases[] = {
      {"a fic checked between two failed", {answering(500), served, answering(410)},
       {vxfu_FAILED, vxfu_NOTUPDATED, vxfu_FAILED}, 3, "FanFiction.Net answered HTTP 410 Gone"},
      {"a refusal after a failed fic", {answering(500), answering(403), served},
       {vxfu_FAILED, vxfu_FAILED, vxfu_NOTCHECKED}, 2, "FanFiction.Net refused the page: HTTP 403 Forbidden"},
  };
  unsigned id = 4400;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    id += 10;
    const std::string tree = Folder("tree" + std::to_string(id));
    const std::vector<std::string> folders = Chain(tree, 3);
    for (unsigned k = 1; k <= 3; ++k) {
      WriteFFN(id + k, 1, folders[k - 1]);
      c.answers[k - 1](id + k);
    }
    Update(tree);
    EXPECT_EQ(Codes(Reports()), c.codes);
    vxDown::FetchTrouble failed;
    for (const auto& e : progress.Events()) {
      const auto* t = dynamic_cast<const vxThreadEvent*>(e.get());
      if (t && e->GetEventType() == vx_DOWNL_PEND_EVENT && t->GetResultAction() == vxDown::vxra_FAILED)
        failed = t->GetTrouble();
    }
    EXPECT_TRUE(failed.cause.Text().StartsWith(c.cause)) << failed.cause.Text();
    EXPECT_TRUE(failed.url.EndsWith(FFNPath(id + c.last, 1))) << failed.url;
    EXPECT_EQ(EndWords(3), (V{"failed", "catend failed", "exit"}));
  }
}

// A chapter that does not come fails that fic's update, named by the
// chapter and the answer; the story's own page being there, it is not
// "missing". Nothing is written, the next fic is checked, the run fails.
TEST_F(FicUpdate, AMissingChapterFailsThatFicsUpdate) {
  const std::string tree = Folder("tree");
  const std::vector<std::string> folders = Chain(tree, 2);
  const V written = WriteFFN(4401, 3, folders[0]);
  const std::string before = vxtest::ReadFileBytes(written[0]);
  WriteFFN(4402, 1, folders[1]);
  ServeFFN(4401, 4, june1);
  Servers().ffn.Script(FFNPath(4401, 4), vxtest::LoopbackResponse::Status(404, "<html>Not Found</html>"));
  ServeFFN(4402, 1);
  Update(tree);
  EXPECT_EQ(Codes(Reports()), (std::vector<int>{vxfu_UPDATEFAILED, vxfu_NOTUPDATED}));
  // The chapter opens the reason at the head of a line, and is lowered
  // inside the tally's sentence.
  EXPECT_EQ(Reasons().at(0), "Chapter 4 of 4 answered HTTP 404 Not Found");
  EXPECT_EQ(Lines(Servers().ffn), (V{"GET /s/4401/1/", "GET /s/4401/2/", "GET /s/4401/3/", "GET /s/4401/4/",
                                     "GET /s/4402/1/"}));
  EXPECT_EQ(vxtest::ReadFileBytes(written[0]), before);
  const vxFicUpdateTally* tally = Tally();
  ASSERT_NE(tally, nullptr);
  EXPECT_EQ(tally->Count(vxFicUpdateTally::vxfk_NOTUPDATED), 1u);
  EXPECT_EQ(tally->Line(),
            "1 of 2 fics could not be updated: chapter 4 of 4 answered HTTP 404 Not Found. 1 Fic checked. None "
            "updated.");
  EXPECT_EQ(EndWords(3), (V{"failed", "catend failed", "exit"}));
  EXPECT_TRUE(LastFailure().Contains("Chapter 4 of 4 answered HTTP 404 Not Found")) << LastFailure();
}

// A busy site is asked again; after a cycle of tries the run asks to pause,
// and once resumed goes on with the same fic.
TEST_F(FicUpdate, ABusySitePausesTheRunWhichResumesWithTheSameFic) {
  const std::string tree = Folder("tree");
  WriteFFN(4101, 1, tree);
  ServeFFN(4101, 1);
  vxDown::timings.cycle_pause_ms = 120000;  // the pause the round asks for is taken below
  for (int i = 0; i <= vxDown::minor_retries; ++i)
    Servers().ffn.Queue(FFNPath(4101, 1), vxtest::LoopbackResponse::Status(429, "slow down"));
  for (const auto& type : {vx_DOWNL_RPAUSE_EVENT, vx_DOWNL_PAUSE_EVENT}) progress.Record(type);
  Launch(tree);
  ASSERT_TRUE(progress.WaitForCount(vx_DOWNL_RPAUSE_EVENT, 1));
  ASSERT_TRUE(pauser.Pause());
  ASSERT_TRUE(progress.WaitForCount(vx_DOWNL_PAUSE_EVENT, 1));
  EXPECT_EQ(Servers().ffn.RequestCount(FFNPath(4101, 1)), 5u);
  EXPECT_TRUE(Reports().empty()) << "the fic waits, not failed";
  ASSERT_TRUE(pauser.Resume());
  ASSERT_TRUE(progress.WaitForCount(vx_DOWNL_EXITED_EVENT, 1));
  EXPECT_EQ(Reports(), (V{"0 " + kNight}));
  EXPECT_EQ(Servers().ffn.RequestCount(FFNPath(4101, 1)), 6u);
  const V words = Words();
  EXPECT_EQ(V(words.end() - 2, words.end()), (V{"end", "exit"}));
}

TEST_F(FicUpdate, SplitFicCountsOnceAndOnlyLowerCaseExtensionsAreRead) {
  const std::string tree = Folder("tree");
  // Three parts with a guide of 1 KB: three files.
  const V split = WriteFFN(2301, 3, tree, 1);
  ASSERT_EQ(split.size(), 3u);
  const V htm = WriteFFN(2302, 1, tree + "/htm");
  ASSERT_TRUE(wxRenameFile(wxString::FromUTF8(htm[0]), wxString::FromUTF8(tree + "/htm/night.htm")));
  const V caps = WriteFFN(2303, 1, tree + "/caps");
  ASSERT_TRUE(wxRenameFile(wxString::FromUTF8(caps[0]), wxString::FromUTF8(tree + "/caps/night.HTML")));
  ServeFFN(2301, 3);
  ServeFFN(2302, 1);
  ServeFFN(2303, 1);
  Update(tree);
  EXPECT_EQ(Reports(), (V{"0 " + kNight, "0 " + kNight}));
  EXPECT_EQ(Servers().ffn.RequestCount("/s/2301/1/"), 1u);
  EXPECT_EQ(Servers().ffn.RequestCount("/s/2302/1/"), 1u);
  EXPECT_EQ(Servers().ffn.RequestCount("/s/2303/1/"), 0u);
}

TEST_F(FicUpdate, UnsplitFicRewrittenSplitRemovesOnlyItsOldFile) {
  struct Case {
    const char* name;
    const char* oldname;  // the single file, renamed from night.html
    bool oldgoes;
  };
  const Case cases[] = {
      {"the old file by its stored name", "night.html", true},
      {"a file renamed by the user", "renamed.html", false},
  };
  unsigned id = 2400;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++id;
    const std::string tree = Folder("tree" + std::to_string(id));
    const V written = WriteFFN(id, 2, tree);
    ASSERT_EQ(written.size(), 1u);
    const std::string old = tree + "/" + c.oldname;
    if (written[0] != old) {
      ASSERT_TRUE(wxRenameFile(wxString::FromUTF8(written[0]), wxString::FromUTF8(old)));
    }
    ASSERT_TRUE(vxtest::WriteFileBytes(tree + "/keep.html", "<html>not a fic</html>"));
    ServeFFN(id, 3);
    Update(tree, 1);
    EXPECT_EQ(Reports(), (V{"1 " + kNight}));
    for (const char* name : {"night_1.html", "night_2.html", "night_3.html", "keep.html"})
      EXPECT_TRUE(vxtest::FileExists(tree + "/" + name)) << name;
    EXPECT_EQ(vxtest::FileExists(old), !c.oldgoes);
    EXPECT_EQ(vxtest::DescribeTree(tree).size(), c.oldgoes ? 4u : 5u);
  }
}

// An update whose files cannot be written names the file and why, is
// counted as such, fails the run and leaves the old file; the next fic
// is checked.
TEST_F(FicUpdate, AnUpdateNotWrittenIsNamedCountedAndFailsTheRun) {
  const std::string tree = Folder("tree");
  const std::vector<std::string> folders = Chain(tree, 2);
  const V written = WriteFFN(2501, 2, folders[0]);
  ASSERT_EQ(written.size(), 1u);
  WriteFFN(2502, 1, folders[1]);
  // A folder where the second new file should go: that write fails.
  const std::string blocked = folders[0] + "/night_2.html";
  ASSERT_EQ(::mkdir(blocked.c_str(), 0755), 0);
  ServeFFN(2501, 3);
  ServeFFN(2502, 1);
  Update(tree, 1);
  EXPECT_EQ(Reports(), (V{"7 " + kNight, "0 " + kNight}));
  EXPECT_TRUE(vxtest::FileExists(written[0])) << "the old file stays when a new one failed";
  const wxString why = Reasons().at(0);
  EXPECT_TRUE(why.StartsWith("Could not write " + wxString::FromUTF8(blocked) + ": ")) << why;
  const vxFicUpdateTally* tally = Tally();
  ASSERT_NE(tally, nullptr);
  EXPECT_EQ(tally->Count(vxFicUpdateTally::vxfk_NOTWRITTEN), 1u);
  EXPECT_EQ(tally->RunEnd(), vxFicUpdateTally::vxfe_FAILED);
  EXPECT_EQ(tally->Line(), "1 of 2 fics could not be written. 1 Fic checked. None updated.");
  EXPECT_EQ(EndWords(3), (V{"failed", "catend failed", "exit"}));
  EXPECT_TRUE(LastFailure().Contains(wxString::FromUTF8(blocked))) << LastFailure();
}

TEST_F(FicUpdate, PlantedBlockWithAnUnsafeNameIsRefusedAndWritesNothing) {
  const std::string tree = Folder("tree");
  ServeFFN(2601, 2, june1);
  for (const char* core : {"../evil", "..", "sub/evil", ".hidden", ""}) {
    SCOPED_TRACE(core);
    const std::string block = std::string("<html><!--\n") + Bytes(STARTINFO_HEADER) +
                              "\nFICTYPE;FFN;FIC_TITLE;Evil;AUTHOR_NAME;x;AUTH_ID;1;FIC_ID;2601;FIC_PARTCOUNT;1;"
                              "UPDATED_DATE;01-01-2001;FNAMECORE;" + core + ";COMPLETE;false\n -->\n</html>";
    ASSERT_TRUE(vxtest::WriteFileBytes(tree + "/planted.html", block));
    Update(tree);
    EXPECT_EQ(Reports(), (V{"3 Evil ( by x )"}));
    EXPECT_TRUE(Servers().ffn.Requests().empty());
    EXPECT_EQ(vxtest::DescribeTree(TempPath()).size(), 2u) << "only tree/ and its planted file";
    EXPECT_TRUE(LastFailure().Contains("unsafe file name")) << LastFailure();
  }
}

// A base longer than new downloads get (written before the cap was in
// bytes) still names the file the update rewrites.
TEST_F(FicUpdate, LongStoredBaseStaysUpdatable) {
  const std::string tree = Folder("tree");
  const V written = WriteFFN(2701, 2, tree);
  ASSERT_EQ(written.size(), 1u);
  const std::string core = wxString(L'\u0416', 110).ToStdString(wxConvUTF8);
  std::string file = vxtest::ReadFileBytes(written[0]);
  const size_t at = file.find("FNAMECORE;night;");
  ASSERT_NE(at, std::string::npos);
  file.replace(at, 16, "FNAMECORE;" + core + ";");
  const std::string path = tree + "/" + core + ".html";
  ASSERT_TRUE(vxtest::WriteFileBytes(path, file));
  ASSERT_EQ(std::remove(written[0].c_str()), 0);
  ServeFFN(2701, 2, june1);
  Update(tree);
  EXPECT_EQ(Reports(), (V{"1 " + kNight}));
  EXPECT_NE(vxtest::ReadFileBytes(path).find("UPDATED_DATE;06-01-2009"), std::string::npos);
  EXPECT_EQ(vxtest::DescribeTree(TempPath()).size(), 2u) << "only tree/ and its one file";
}

TEST_F(FicUpdate, OnlyTheWritersCommentIsABlock) {
  const std::string tree = Folder("tree");
  ServeFFN(2701, 1);
  const std::string line = "FICTYPE;FFN;FIC_TITLE;Quoted;AUTHOR_NAME;x;AUTH_ID;1;FIC_ID;2701;FIC_PARTCOUNT;1;"
                           "UPDATED_DATE;05-17-2009;FNAMECORE;quoted;COMPLETE;false\n -->";
  const std::string marker = Bytes(STARTINFO_HEADER);
  ASSERT_TRUE(vxtest::WriteFileBytes(tree + "/quoted.html", "<p>The story quotes " + marker + "\n" + line + "</p>"));
  ASSERT_TRUE(vxtest::WriteFileBytes(tree + "/spaced.html", "<!-- " + marker + "\n" + line));
  // A real block that does not read (a two-digit year).
  ASSERT_TRUE(vxtest::WriteFileBytes(tree + "/baddate.html", "<!--\n" + marker + "\n" +
                                                               "FICTYPE;FFN;FIC_TITLE;T;AUTHOR_NAME;x;AUTH_ID;1;"
                                                               "FIC_ID;2702;FIC_PARTCOUNT;1;UPDATED_DATE;05-17-09;"
                                                               "FNAMECORE;t\n -->"));
  Update(tree);
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(progress.Count(vx_FICDOWNUP_NOFILES), 1u);
  EXPECT_TRUE(Servers().ffn.Requests().empty());
  EXPECT_TRUE(LastFailure().Contains("The extract could not be parsed, program bug")) << LastFailure();

  // No HTML file at all, and a folder that is gone, report the same.
  for (const std::string& empty : {Folder("empty"), TempPath() + "/gone"}) {
    Update(empty);
    EXPECT_EQ(progress.Count(vx_FICDOWNUP_NOFILES), 1u);
    EXPECT_EQ(Words().back(), "exit");
    EXPECT_EQ(Words()[Words().size() - 2], "end");
  }
}

TEST_F(FicUpdate, StoredPartCountZeroIsCheckedOnTheSite) {
  const std::string tree = Folder("tree");
  vxFicExtract_FFN stored;
  stored.fic_id = 2801;
  stored.part_count = 0;
  stored.fic_title = "Zero";
  stored.author_name = "kestrel";
  stored.updated_date = wxDateTime(17, wxDateTime::May, 2009);
  stored.fname_core = "zero";
  ASSERT_TRUE(vxtest::WriteFileBytes(tree + "/zero.html", "<html>" + Bytes(stored.MakeTextForm()) + "</html>"));
  ServeFFN(2801, 1);
  Update(tree);
  EXPECT_EQ(Reports(), (V{"1 Zero ( by kestrel )"}));
  EXPECT_EQ(Lines(Servers().ffn), (V{"GET /s/2801/1/"}));
  EXPECT_NE(vxtest::ReadFileBytes(tree + "/zero.html").find("FIC_PARTCOUNT;1"), std::string::npos);
}

TEST_F(FicUpdate, EachFicGetsItsOwnSiteTestsAndCookie) {
  const std::string tree = Folder("tree");
  // Sub-folders are listed first: the FIM fic comes before the FFN fic.
  WriteFic(vxft_FIM, {Bytes(FIMIndex()), Bytes(FIMChapter(1, 2)), Bytes(FIMChapter(2, 2))}, tree + "/a", "lanterns");
  WriteFFN(2901, 1, tree);
  Servers().fim.ServeBody("/story/1042/", Bytes(FIMIndex()));
  ServeFFN(2901, 1);
  Update(tree, 500, true);  // the FIM story is complete
  ASSERT_EQ(Reports().size(), 2u);
  EXPECT_EQ(Reports()[0].substr(0, 2), "0 ");
  EXPECT_EQ(Reports()[1], "0 " + kNight);
  ASSERT_EQ(Servers().fim.Requests().size(), 1u);
  EXPECT_EQ(Servers().fim.Requests()[0].Header("Cookie"), "view_mature=true");
  ASSERT_EQ(Servers().ffn.Requests().size(), 1u);
  EXPECT_EQ(Servers().ffn.Requests()[0].Header("Cookie"), "");
}

TEST_F(FicUpdate, CompleteFicsAreCheckedOnlyWhenAsked) {
  const std::string tree = Folder("tree");
  WriteFFN(3001, 1, tree, 500, may17, true);
  ServeFFN(3001, 1, may17, true);
  Update(tree);
  EXPECT_TRUE(Reports().empty());
  EXPECT_TRUE(Servers().ffn.Requests().empty());
  EXPECT_EQ(progress.Count(vx_FICDOWNUP_NOFILES), 0u);
  Update(tree, 500, true);
  EXPECT_EQ(Reports(), (V{"0 " + kNight}));
  EXPECT_EQ(Servers().ffn.Requests().size(), 1u);
}

// A stop while a fic's page is on the way: the fic says what the stop held
// back, the fics after it were not reached, and the run ends halted with
// every fic counted.
TEST_F(FicUpdate, StopDuringAFicCountsEveryFic) {
  struct Case {
    const char* name;
    unsigned chapter;  // the page on the way at the stop
    int code;
    const char* line;
  };
  const Case cases[] = {
      {"its first page", 1, vxfu_NOTCHECKED,
       "1 of 4 fics could not be checked: the run was stopped. 3 of 4 fics were not reached: the run was stopped."},
      {"a chapter of its update", 2, vxfu_UPDATEFAILED,
       "1 of 4 fics could not be updated: the run was stopped. 3 of 4 fics were not reached: the run was stopped."},
  };
  unsigned id = 3100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    id += 10;
    const std::string tree = Folder("tree" + std::to_string(id));
    const std::vector<std::string> folders = Chain(tree, 4);
    const V first = WriteFFN(id + 1, 1, folders[0]);
    const std::string before = vxtest::ReadFileBytes(first[0]);
    for (unsigned k = 2; k <= 4; ++k) WriteFFN(id + k, 1, folders[k - 1]);
    // The first fic changed; the page on the way comes only after the stop
    // has ended its transfer.
    for (unsigned k = 1; k <= 4; ++k) ServeFFN(id + k, 2, june1);
    Servers().ffn.Script(FFNPath(id + 1, c.chapter),
                         vxtest::LoopbackResponse::Delayed(60000, FFNPage(id + 1, c.chapter, 2, june1)));
    // A gate of its own: a stop once taken stays with its run.
    vxNewPauser gate(&progress);
    params.pauser = &gate;
    Launch(tree);
    ASSERT_TRUE(Servers().ffn.WaitForRequests(c.chapter));
    gate.Stop();
    const bool exited = progress.WaitForCount(vx_DOWNL_EXITED_EVENT, 1);
    params.pauser = &pauser;
    ASSERT_TRUE(exited);
    EXPECT_EQ(Codes(Reports()), (std::vector<int>{c.code}));
    EXPECT_EQ(Servers().ffn.Requests().size(), c.chapter) << "no page and no fic after the stop";
    EXPECT_EQ(vxtest::ReadFileBytes(first[0]), before);
    const vxFicUpdateTally* tally = Tally();
    ASSERT_NE(tally, nullptr);
    EXPECT_EQ(tally->NotReached(), 3u);
    EXPECT_EQ(tally->RunEnd(), vxFicUpdateTally::vxfe_HALTED);
    EXPECT_EQ(tally->Line(), c.line);
    const V words = Words();
    EXPECT_NE(std::find(words.begin(), words.end(), "catend halted"), words.end());
    EXPECT_EQ(std::count(words.begin(), words.end(), "catend failed"), 0);
    EXPECT_EQ(EndWords(2), (V{"end", "exit"}));
  }
}

// A link back up and a link to a folder beside the tree: the run sees the
// tree's own fic once and never reads or rewrites the one outside.
TEST_F(FicUpdate, LinksInTheFolderLeadNowhere) {
  const std::string tree = Folder("tree");
  const std::string outside = Folder("outside");
  const V inside = WriteFFN(3201, 1, tree);
  const V far = WriteFFN(3202, 1, outside);
  vxtest::MakeTree(tree, {"sub/up->..", "beside->../outside"});
  // Both changed on the site: a fic the run reads would be rewritten.
  ServeFFN(3201, 2, june1);
  ServeFFN(3202, 2, june1);
  const std::string before = vxtest::ReadFileBytes(far[0]);
  Update(tree);
  EXPECT_EQ(Reports(), (V{"1 " + kNight}));
  EXPECT_EQ(Servers().ffn.RequestCount("/s/3202/1/"), 0u);
  EXPECT_EQ(vxtest::ReadFileBytes(far[0]), before);
}

// A paused listing waits at the gate, and Stop there ends the run before
// any file is read: the halt, no check phase, the tally that says the fics
// were not counted, the end, the exit notice.
TEST_F(FicUpdate, StopDuringTheListingEndsTheRun) {
  const std::string tree = Folder("tree");
  WriteFFN(3301, 1, tree);
  ServeFFN(3301, 1);
  progress.Record(vx_DOWNL_PAUSE_EVENT);
  ASSERT_TRUE(pauser.Pause());
  Launch(tree);
  const bool paused = progress.WaitForCount(vx_DOWNL_PAUSE_EVENT, 1);
  pauser.Stop();
  ASSERT_TRUE(progress.WaitForCount(vx_DOWNL_EXITED_EVENT, 1));
  EXPECT_TRUE(paused);
  EXPECT_EQ(Words(), (V{"start", "cat Getting list of HTML files", "halt", "end", "exit"}));
  EXPECT_TRUE(Servers().ffn.Requests().empty());
  const vxFicUpdateTally* tally = Tally();
  ASSERT_NE(tally, nullptr);
  EXPECT_EQ(tally->RunEnd(), vxFicUpdateTally::vxfe_HALTED);
  EXPECT_EQ(tally->Line(), "The run was stopped before the fics were counted.");
}

namespace {
// The listing below root: the paths found and left alone, relative to
// root, sorted; stop answers each "stop now?" question.
struct Listed {
  bool finished = false;
  V found, refused;
};
Listed ListBelow(const std::string& root, const std::function<bool()>& stop = {}) {
  Listed out;
  wxArrayString found, refused;
  out.finished = vxListHtmlFiles(wxString::FromUTF8(root), found, refused, stop);
  const auto relative = [&root](const wxArrayString& paths) {
    V names;
    for (const wxString& path : paths) names.push_back(path.Mid(root.size() + 1).ToStdString(wxConvUTF8));
    std::sort(names.begin(), names.end());
    return names;
  };
  out.found = relative(found);
  out.refused = relative(refused);
  return out;
}
}  // namespace

TEST(FicBlock, ListingKeepsLowerCaseHtmlExtensionsOnly) {
  vxtest::ScopedTempDir dir;
  vxtest::MakeTree(dir.Path(), {"a.html", "b.htm", "c.HTML", "d.Htm", "e.html.bak", "f", "sub/.hidden/g.html",
                                ".h.html"});
  const Listed listed = ListBelow(dir.Path());
  EXPECT_TRUE(listed.finished);
  EXPECT_EQ(listed.found, (V{".h.html", "a.html", "b.htm", "sub/.hidden/g.html"}));
  EXPECT_TRUE(listed.refused.empty());
}

// Links lead out of the folder or round in circles: none is followed, and
// a linked fic file is not the folder's own.
TEST(FicBlock, ListingNeverFollowsLinks) {
  vxtest::ScopedTempDir dir;
  const std::string root = dir.Path() + "/fics";
  vxtest::MakeTree(dir.Path(), {"outside/far.html", "fics/a.html", "fics/sub/b.htm", "fics/sub/up->..",
                                "fics/sub/top->../..", "fics/away->../outside", "fics/far.html->../outside/far.html",
                                "fics/dangling.html->nowhere.html"});
  const Listed listed = ListBelow(root);
  EXPECT_TRUE(listed.finished);
  EXPECT_EQ(listed.found, (V{"a.html", "sub/b.htm"}));
  EXPECT_TRUE(listed.refused.empty());
}

// Asked before each entry: a stop ends the walk at once, whatever is left.
TEST(FicBlock, ListingStopsWhenAsked) {
  vxtest::ScopedTempDir dir;
  vxtest::MakeTree(dir.Path(), {"a.html", "b/c.html", "b/d/e.html", "f/g.html"});
  for (int allowed : {0, 1, 3}) {
    int asked = 0;
    const Listed listed = ListBelow(dir.Path(), [&] { return ++asked > allowed; });
    EXPECT_FALSE(listed.finished) << allowed;
    EXPECT_EQ(asked, allowed + 1) << "no question after the stop";
  }
  int asked = 0;
  const Listed whole = ListBelow(dir.Path(), [&] { return ++asked > 1000; });
  EXPECT_TRUE(whole.finished);
  EXPECT_EQ(whole.found, (V{"a.html", "b/c.html", "b/d/e.html", "f/g.html"}));
}

// A name the program cannot open by its path is named, not dropped and not
// read under another name.
TEST(FicBlock, ListingNamesWhatItCannotUse) {
  vxtest::ScopedTempDir dir;
  vxtest::MakeTree(dir.Path(), {"good.html"});
  ASSERT_TRUE(vxtest::WriteFileBytes(dir.Path() + "/caf\xe9.html", "x"));
  ASSERT_EQ(::mkdir((dir.Path() + "/d\xff").c_str(), 0755), 0);
  ASSERT_TRUE(vxtest::WriteFileBytes(dir.Path() + "/d\xff/in.html", "x"));
  ASSERT_TRUE(vxtest::WriteFileBytes(dir.Path() + "/caf\xe9.txt", "x"));
  const Listed listed = ListBelow(dir.Path());
  EXPECT_TRUE(listed.finished);
  EXPECT_EQ(listed.found, (V{"good.html"}));
  EXPECT_EQ(listed.refused, (V{"caf\\351.html", "d\\377/in.html"}));
}

// A folder that fails part way through its reading (a failing disk, a
// network folder) is named, as a folder that cannot be opened is; what
// was read of it is listed.
TEST(FicBlock, ListingNamesAFolderItCouldNotReadToTheEnd) {
  vxtest::ScopedTempDir dir;
  vxtest::MakeTree(dir.Path(), {"a.html", "sub/b.html", "sub/c.html", "sub/d.html", "sub/e.html"});
  const vxtest::DirReadFault fault(std::filesystem::canonical(dir.Path() + "/sub").string(), 3);
  const Listed listed = ListBelow(dir.Path());
  EXPECT_TRUE(listed.finished);
  EXPECT_EQ(listed.refused, (V{"sub/"}));
  ASSERT_FALSE(listed.found.empty());
  EXPECT_EQ(listed.found.front(), "a.html");
  EXPECT_LT(listed.found.size(), 5u);
}

// An AO3 fic updated on the site whose last chapter holds the work's end
// notes with a quote that never closes is rewritten whole; the note is
// said in its place, and the run's end line and step log name it.
TEST_F(FicUpdate, AnUpdatedFicsNoteThatCannotBeReadIsNamed) {
  const std::string tree = Folder("tree");
  WriteFic(vxft_AO3, {Bytes(AO3WorkToday(1, 2)), Bytes(AO3WorkToday(2, 2))}, tree, "lantern");
  const auto later = [](unsigned chapter) {
    wxString page = AO3WorkToday(chapter, 2);
    page.Replace("2015-05-01", "2015-06-01");
    if (chapter == 2) page.Replace("<p>Goodnight.</p>", "<p>Goodnight.</p><blockquote><p>Open.</p>");
    return Bytes(page);
  };
  Servers().ao3.ServeBody("/works/6601", later(1));
  Servers().ao3.ServeBody("/works/6601/chapters/72", later(2));
  globalsettings::dologging = true;
  Update(tree);
  globalsettings::dologging = false;
  EXPECT_EQ(Reports(), (V{"1 Lantern Row ( by wren )"}));
  ASSERT_TRUE(Tally());
  EXPECT_EQ(Tally()->Line(),
            "Check Done. 1 Fic checked. 1 updated. 1 note could not be read: Lantern Row, the work's end notes.");
  EXPECT_TRUE(vxtest::LogContains("1 note could not be read: Lantern Row, the work's end notes"));
  const std::string file = vxtest::ReadFileBytes(tree + "/lantern.html");
  EXPECT_NE(file.find("<p>A note could not be read: its markup on the page is broken.</p>"), std::string::npos);
  EXPECT_NE(file.find("<p>Text of chapter 2.</p>"), std::string::npos);
}
