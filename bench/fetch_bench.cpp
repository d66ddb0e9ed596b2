// A whole page request over loopback: the program's fetcher (GET, charset
// choice, decoding, counting) against a bare libcurl GET of the same page.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <memory>
#include <string>

#include "net/downloadparams.h"
#include "net/pageretriever.h"
// The test server is built in here so the benchmark program needs no test library.
#include "../tests/support/loopback_server.cpp"

namespace {

// About 150 KB of listing markup with a declared charset and non-ASCII text.
std::string ListingPage() {
  // The head declares its charset in a meta tag, so the page carries a charset of its own as well
  // as the server's Content-Type header.
  std::string page =
      "<!DOCTYPE html><html><head><meta http-equiv=\"Content-Type\" "
      "content=\"text/html; charset=utf-8\"><title>Stories</title>"
      "<script>var pages = 40;</script></head><body><div id=\"content\">\n";
  int n = 0;
  // Rows are added until the page reaches 150 KB. Each row holds UTF-8 bytes for accented letters
  // and curly quotes, so the decoding step meets multi-byte text. Story ids count up from 1000
  // with n.
  while (page.size() < 150 * 1024) {
    page += "<div class=\"z-list\"><a class=\"stitle\" href=\"/s/" + std::to_string(1000 + n) +
            "/1/\">Caf\xc3\xa9 story " + std::to_string(n) +
            "</a> by <a href=\"/u/77/\">Na\xc3\xafve author</a><div class=\"z-padtop\">"
            "A summary with &amp; entities and \xe2\x80\x9cquotes\xe2\x80\x9d."
            "<div class=\"xgray\">Rated: T - English - Words: 12,345 - Reviews: 67</div></div></div>\n";
    ++n;
  }
  return page + "</div></body></html>";
}

vxtest::LoopbackServer& Server() {
  // The lambda runs once, on the first call, and the server is never deleted, so it lasts for
  // every benchmark in the process and serves /list with a UTF-8 Content-Type.
  static vxtest::LoopbackServer* server = [] {
    auto* s = new vxtest::LoopbackServer();
    s->ServeBody("/list", ListingPage(), "text/html; charset=UTF-8");
    return s;
  }();
  return *server;
}

// libcurl write callback: it appends the size × count bytes to the std::string given as
// CURLOPT_WRITEDATA and returns that same count, since any other value makes libcurl stop the
// transfer.
size_t Collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

void BM_FetcherWholePage(benchmark::State& state) {
  std::string url = Server().Url("/list");
  vxDownloadParams params;
  params.noautopause = true;
  size_t bytes = 0;
  for (auto _ : state) {
    // A new retriever is made on each round, so its setup is timed along with the GET.
    vxCurlPageRetriever retriever(&params, url);
    if (!retriever.DownloadPage()) state.SkipWithError("fetch failed");
    std::unique_ptr<wxString> page(retriever.GetResult());
    // The counter reports the last result's length in characters, not bytes. A null result leaves
    // the value from an earlier round.
    if (page) bytes = page->length();
    benchmark::DoNotOptimize(page.get());
  }
  state.counters["chars"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FetcherWholePage)->Unit(benchmark::kMillisecond);

void BM_PlainCurlGet(benchmark::State& state) {
  std::string url = Server().Url("/list");
  for (auto _ : state) {
    std::string body;
    // A new easy handle is made on each round, to match the fetcher's per-round retriever.
    // NOSIGNAL keeps libcurl from using signals for timeouts.
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    if (curl_easy_perform(curl) != CURLE_OK) state.SkipWithError("fetch failed");
    curl_easy_cleanup(curl);
    benchmark::DoNotOptimize(body.data());
  }
}
BENCHMARK(BM_PlainCurlGet)->Unit(benchmark::kMillisecond);

}  // namespace
