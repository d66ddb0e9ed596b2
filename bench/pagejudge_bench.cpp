// The judges that read a whole page before any parser: the browser-check
// judge of every fetch, the cut-short test and the page checks the sites
// hand their fetches, each on pages of one marker repeated (whole, or one
// character short of whole; with no separator and with one) at 64 KB,
// 256 KB and 1 MB. A scan that went back to a marker it found would grow
// with the square of the page; these grow with the page.
#include <benchmark/benchmark.h>

#include <wx/string.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ffnupdate/authorpages.h"
#include "fics/downthread.h"
#include "net/pageretriever.h"
#include "sites/ao3/ao3category.h"
#include "sites/ao3/ao3ficlist.h"
#include "sites/ao3/ao3markup.h"
#include "sites/ffn/ffncatthread.h"
#include "sites/ffn/ffnthread.h"
#include "sites/fim/fimgroupthread.h"
#include "sites/fim/fimlisting.h"
#include "sites/google/googlethread.h"

namespace {

// `head`, then `piece` again and again, then `tail`: about `bytes` in all.
std::string Repeated(const std::string& head, const std::string& piece, const std::string& tail, size_t bytes) {
  // Pieces are added while page plus tail is still under bytes, so the result is at least bytes
  // long and less than one piece over. For example, with a 10-byte head, a 4-byte piece, a 5-byte
  // tail and bytes 20, the page grows 10, 14, 18, stops because 18 + 5 is not under 20, and comes
  // to 23.
  std::string page = head;
  while (page.size() + tail.size() < bytes) page += piece;
  return page + tail;
}

// The three parts Repeated joins. Head and tail appear once, and piece fills the rest.
struct Shape {
  std::string head;
  std::string piece;
  std::string tail;
};

// Every piece whole and cut one character short, each bare and followed
// by each of `separators`; named by the piece, "short" for the cut form,
// and the separator.
std::vector<std::pair<std::string, Shape>> Shapes(const std::string& head, const std::vector<std::string>& pieces,
                                                  const std::string& tail,
                                                  const std::vector<std::string>& separators) {
  std::vector<std::pair<std::string, Shape>> shapes;
  for (const std::string& piece : pieces) {
    for (const bool whole : {true, false}) {
      // The short form drops the piece's last character, so a scanner keeps meeting the marker's
      // start without a whole match. For "<title>" it is "<title".
      const std::string form = whole ? piece : piece.substr(0, piece.size() - 1);
      // Only the first 40 characters of a piece go into the name, so the long script path still
      // gives a readable benchmark name.
      const std::string name = "[" + piece.substr(0, 40) + "]" + (whole ? "" : " short");
      shapes.push_back({name, {head, form, tail}});
      // Each form gives one bare shape plus one per separator. With the three separators of the
      // first browser-check set, that is eight shapes a piece.
      for (const std::string& separator : separators)
        shapes.push_back({name + " sep '" + separator + "'", {head, form + separator, tail}});
    }
  }
  return shapes;
}

void Register(const std::string& judge, const std::string& shape, const Shape& page,
              std::function<bool(const std::string& bytes, const wxString& text)> run) {
  // The page and run are captured by copy because the Shape passed in lives in a vector that is
  // gone by the time the benchmark runs.
  benchmark::RegisterBenchmark(("BM_PageJudge " + judge + " " + shape).c_str(),
                               [page, run](benchmark::State& state) {
                                 // The page is built and decoded once per argument, outside the
                                 // timed loop, so only run is timed. range(0) is the size: 64 KB,
                                 // 256 KB or 1 MB.
                                 const std::string bytes = Repeated(page.head, page.piece, page.tail,
                                                                    static_cast<size_t>(state.range(0)));
                                 const wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
                                 for (auto _ : state) benchmark::DoNotOptimize(run(bytes, text));
                                 state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
                               })
      ->Arg(64 << 10)
      ->Arg(256 << 10)
      ->Arg(1 << 20)
      ->Unit(benchmark::kMillisecond);
}

using Check = bool (*)(const wxString&);

// This is for judges that read only the decoded text. Each marker, whole and short, bare and
// followed by a space, goes between head and tail.
void RegisterCheck(const std::string& judge, Check check, const std::string& head,
                   const std::vector<std::string>& markers, const std::string& tail = "</body></html>") {
  for (const auto& shape : Shapes(head, markers, tail, {" "}))
    Register(judge, shape.first, shape.second, [check](const std::string&, const wxString& text) { return check(text); });
}

// Registers every benchmark in this file. It runs once, while the program's statics are
// initialized, through registered below.
bool RegisterAll() {
  // The browser-check judge: in a script, in the head, in the body.
  const auto judge = [](const std::string& bytes, const wxString&) {
    // This judge works on the raw bytes, so the decoded text it is handed goes unused.
    return !vxDown::IsBrowserCheck(bytes, "");
  };
  // Markers repeated inside one script element, each with three separators. Some are prefixes of
  // others, so a scan meets partial matches of the longer ones.
  const std::vector<std::string> platform = {
      "/cdn-cgi/challenge-platform/",
      "/cdn-cgi/challenge-platform/h/b/",
      "/cdn-cgi/challenge-platform/h/b/scripts/jsd/1b4ff1e4a4f5/main.js",
      "/cdn-cgi/challenge-platform/h/b/chlorine/",
      "/cdn-cgi/challenge-platform/h/b/orchestrate/chl_page/v1",
      "window._cf_chl_opt",
      "</script",
  };
  for (const auto& shape :
       Shapes("<html><head><script>", platform, "</script></head><body></body></html>", {";", "\"", " "}))
    Register("IsBrowserCheck", shape.first, shape.second, judge);
  // Element openings repeated in the head, before the body starts.
  for (const auto& shape :
       Shapes("<html><head>", {"<script>", "<title>", "<title", "<body"}, "</head><body></body></html>", {" "}))
    Register("IsBrowserCheck", shape.first, shape.second, judge);
  // The title text repeated inside a single title element.
  for (const auto& shape : Shapes("<html><head><title>", {"Just a moment..."}, "</title></head></html>", {" "}))
    Register("IsBrowserCheck", shape.first, shape.second, judge);

  // An empty tail, so the page ends with the last repeated piece itself.
  RegisterCheck("CutShort", vxDown::CutShort, "<html><body>", {"</html>"}, "");
  RegisterCheck("GoogleNeedsJavaScript", GoogleNeedsJavaScript, "<html><body>",
                {"<noscript>", "<noscript>/httpservice/retry/enablejs", "refresh", "</noscript>"});

  // The sites' checks, on their own markers.
  using namespace ao3markup;
  RegisterCheck("FFNPageCheck", FFNPageCheck, "<html><body>", {"<div id=p_footer "});
  RegisterCheck("FFNPageCheckMissing", FFNPageCheckMissing, "<html><body>",
                {"Link Error<hr size=1 noshade>The page you are looking for does not exist.",
                 "<span class='gui_normal'>FanFiction.Net Error Type 2"});
  RegisterCheck("FFNCatPageCheck", FFNCatPageCheck, "<html><body>", {"<div id=p_footer "});
  RegisterCheck("FFNCat_MissingCheck", FFNCat_MissingCheck, "<html><body>",
                {"No Crossovers<hr size=1 noshade>There are currently no crossovers submitted"});
  RegisterCheck("FFN_AuthorMissing", FFN_AuthorMissing, "<html><body>",
                {"<hr size=1 noshade>User is no longer an active member."});
  RegisterCheck("FFN_FicMissing", FFN_FicMissing, "<html><body>",
                {"Story Not Found<hr size=1 noshade>Unable to locate story."});
  RegisterCheck("FFN_FicTruncated", FFN_FicTruncated, "<html><body>",
                {"The author would like to thank you for your continued support. Your review has been posted."});
  RegisterCheck("MMO_FicTruncated", MMO_FicTruncated, "<html><body>", {"<footer>"});
  RegisterCheck("FIM_FicMissing", FIM_FicMissing, "<html><body>",
                {"<form method=\"post\" action=\"\" id=\"password_form\">", "/images/missing_story.png' />"});
  RegisterCheck("FIM_FicTruncated", FIM_FicTruncated, "<html><body>",
                {"<div id=\"story_comments\" class=\"comment_content_box\""});
  RegisterCheck("HPF_FicMissing", HPF_FicMissing, "<html><body>", {"ERROR locating story meta for psid"});
  RegisterCheck("HPF_FicTruncated", HPF_FicTruncated, "<html><body>",
                {"<hr style='width:90%'/><p id='newstitle'><span id='latestnews'>Other Similar Stories</span>"});
  // Head and tail wrap the repeats in markup built from ao3markup's own constants, the same ones
  // given as markers.
  RegisterCheck("AO3_FicTruncated", AO3_FicTruncated, std::string("<html><body>") + work::kMain + ">",
                {"<form ", "<form action=\"/users/login\">", work::kCommentSection, work::kWorkEnd, work::kMainEnd},
                "></div></body></html>");
  RegisterCheck("AO3CatPageCheck", AO3CatPageCheck, "<html><body>", {"<h3 class=\"landmark heading\">Footer</h3>"});
  // The repeats sit inside a listing opened by listing::kListHeading and an ordered list of works.
  RegisterCheck("AO3ListingCut", AO3ListingCut,
                std::string("<html><body>") + listing::kListHeading + "<ol class=\"work index group\">",
                {"<ol>", "</ol>", "<!--", "-->", "<li>", "</li>"});
  RegisterCheck("FIMListingCut", FIMListingCut, "<html><body>",
                {"<article class=\"story_container\"", "<article class=\"story_container\"></article>"});
  // FIMGroup_MissingCheck takes a pointer, so a lambda adapts it. Because it captures nothing, it
  // converts to the Check function pointer.
  RegisterCheck(
      "FIMGroup_MissingCheck", [](const wxString& page) { return FIMGroup_MissingCheck(&page); }, "<html><body>",
      {"<div class=\"message\">This group is not visible to you.</div>"});
  return true;
}

// Initializing this constant is what calls RegisterAll, so every benchmark is registered before
// any runs.
const bool registered = RegisterAll();

}  // namespace
