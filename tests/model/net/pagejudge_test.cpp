// The judges of a whole page on pages of one marker repeated to a
// megabyte: every shape judged as its last marker says, and such a page
// fetched from the loopback server and handed out.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/downloadparams.h"
#include "net/pageretriever.h"
#include "support/loopback_server.h"
#include "support/quicktimings.h"

namespace {

constexpr size_t kMegabyte = size_t(1) << 20;

// `head`, then `piece` again and again, then `tail`: a megabyte in all.
std::string Megabyte(const std::string& head, const std::string& piece, const std::string& tail) {
  std::string page = head;
  while (page.size() + tail.size() < kMegabyte) page += piece;
  return page + tail;
}

const char* const kPlatform = "/cdn-cgi/challenge-platform/";
const char* const kPlatformHB = "/cdn-cgi/challenge-platform/h/b/";

// A page whose one script holds `piece` again and again, then `last`.
std::string ScriptOf(const std::string& piece, const std::string& last = "") {
  return Megabyte("<html><head><title>Stories</title><script>", piece,
                  last + "</script></head><body>A story list</body></html>");
}

}  // namespace

// Paths under the challenge platform with nothing between them, scripts
// and titles that never close: only the challenge's own markers make a
// check, wherever in the megabyte they stand.
TEST(PageJudge, PagesOfOneMarkerRepeatedAreJudgedByTheirMarkers) {
  struct Case {
    const char* name;
    std::string page;
    bool check;
  };
  const std::vector<Case> cases = {
      {"platform prefixes, nothing between", ScriptOf(kPlatform), false},
      {"platform prefixes, then a challenge path", ScriptOf(kPlatform, "h/b/orchestrate/chl_page/v1"),
       true},
      {"the h/b form, nothing between", ScriptOf(kPlatformHB), false},
      {"the h/b form, then the challenge's page", ScriptOf(kPlatformHB, "chl_page/v1?ray=0"),
       true},
      {"the h/b form between quotes", ScriptOf(std::string("'") + kPlatformHB + "'"), false},
      {"the h/b form between semicolons", ScriptOf(std::string(kPlatformHB) + ";"), false},
      {"detection paths, nothing between",
       ScriptOf("/cdn-cgi/challenge-platform/h/b/scripts/jsd/1b4ff1e4a4f5/main.js"), false},
      {"look-alike segments, nothing between", ScriptOf("/cdn-cgi/challenge-platform/h/b/chlorine/"),
       false},
      {"challenge paths, nothing between", ScriptOf("/cdn-cgi/challenge-platform/h/b/orchestrate/managed/v1"),
       true},
      {"settings names one letter short", ScriptOf("window._cf_chl_op"), false},
      {"settings names one letter short, then the settings", ScriptOf("window._cf_chl_op", "window._cf_chl_opt"),
       true},
      {"scripts that never close", Megabyte("<html><head>", "<script>var a = 1;", ""), false},
      {"scripts that never close, the last one the challenge's",
       Megabyte("<html><head>", "<script>var a = 1;", std::string("<script src=\"") + kPlatformHB + "orchestrate/jsch/v1"),
       true},
      {"titles that never close", Megabyte("<html><head>", "<title>Just a moment...", ""), false},
      {"title openings run together, then the check's title",
       Megabyte("<html><head>", "<title", " lang=en>Just a moment...</title>"), true},
      {"body openings, the check's title after them", Megabyte("<html><head>", "<body", "<title>Just a moment...</title>"),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GE(c.page.size(), kMegabyte);
    EXPECT_EQ(vxDown::IsBrowserCheck(c.page, ""), c.check);
  }
}

TEST(PageJudge, CutShortReadsOnlyTheTailOfAMegabyte) {
  const std::string closes = Megabyte("<html><body>", "</html>", "");
  EXPECT_FALSE(vxDown::CutShort(wxString::FromUTF8(closes)));
  EXPECT_TRUE(vxDown::CutShort(wxString::FromUTF8(Megabyte("<html><body>", "</htm", ""))));
  EXPECT_TRUE(vxDown::CutShort(wxString::FromUTF8(closes + std::string(5000, 'x'))));
}

// A megabyte of platform paths with nothing between them, fetched as any
// page is: judged, checked for a cut and handed out whole.
TEST(PageJudge, AMegabyteOfRepeatedMarkersIsFetchedAndHandedOut) {
  vxtest::QuickFetchTimings quick;
  vxtest::LoopbackServer server;
  const std::string body = ScriptOf(kPlatformHB);
  server.ServeBody("/list", body);
  vxDownloadParams params;
  params.noautopause = true;
  params.cutcheck = vxDown::CutShort;
  vxCurlPageRetriever retriever(&params, wxString::FromUTF8(server.Url("/list")));
  ASSERT_TRUE(retriever.DownloadPage()) << retriever.GetTrouble().Describe();
  const std::unique_ptr<wxString> page(retriever.GetResult());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->ToStdString(wxConvUTF8), body);
  EXPECT_EQ(server.RequestCount("/list"), 1u);
}

// A proxy's own answer to a plain request is known by its marks alone:
// tinyproxy's Server without a Via, squid's X-Squid-Error on an answer no
// further proxy passed on (one in its Via at most, whatever its comments
// hold). A site's own squid page passed on by another proxy, or a page
// tinyproxy passed on, is the site's.
TEST(PageJudge, AProxysOwnAnswerIsKnownByItsMarks) {
  struct Row {
    const char* name;
    vxDown::ProxyMarks marks;
    bool own;
  };
  const std::vector<Row> table = {
      {"tinyproxy's own page", {"tinyproxy/1.11.1", "", false}, true},
      {"tinyproxy's, its name in capitals", {"TinyProxy/1.10.0", "", false}, true},
      {"a page tinyproxy passed on", {"tinyproxy/1.11.1", "1.1 gate (tinyproxy/1.11.1)", false}, false},
      {"a site that names itself tinyproxy-like", {"tinyproxyish", "", false}, false},
      {"squid's own page", {"squid/5.7", "1.1 vm (squid/5.7)", true}, true},
      {"squid's own page, no Via", {"squid/5.7", "", true}, true},
      {"a comment with a comma is no second proxy", {"squid/5.7", "1.1 vm (squid/5.7, on vm)", true}, true},
      {"a site's squid page passed on by squid", {"squid/5.7", "1.1 site (squid/5.7), 1.1 vm (squid/5.7)", true},
       false},
      {"a site's squid page passed on by tinyproxy",
       {"squid/5.7", "1.1 site (squid/5.7), 1.1 gate (tinyproxy/1.11.1)", true}, false},
      {"a page squid passed on", {"nginx", "1.1 vm (squid/5.7)", false}, false},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(vxDown::IsProxysOwnAnswer(row.marks), row.own);
  }
}
