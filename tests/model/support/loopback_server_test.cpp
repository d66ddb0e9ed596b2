// The loopback server is what every fetch test stands on, so it is checked
// here with plain libcurl, independent of the program's fetcher.
#include <gtest/gtest.h>
#include <curl/curl.h>

#include <thread>

#include "support/loopback_server.h"
#include "support/tempdir.h"

namespace {

// What one request got: curl's result code, the HTTP status (0 when no answer came), the body and
// the raw header lines.
struct Answer {
  CURLcode code = CURLE_OK;
  long status = 0;
  std::string body;
  std::string headers;
};

// Serves as curl's write callback for both body and headers; returning the full byte count is
// needed, as any other count makes curl end the transfer with an error.
size_t Append(char* data, size_t size, size_t n, void* out) {
  static_cast<std::string*>(out)->append(data, size * n);
  return size * n;
}

// One blocking request on its own easy handle; the timeout bounds the whole transfer, and headOnly
// sends a HEAD request.
Answer Get(const std::string& url, long timeoutMs = vxtest::kWaitLimitMs, bool headOnly = false) {
  Answer a;
  CURL* c = curl_easy_init();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Append);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &a.body);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, Append);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &a.headers);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeoutMs);
  // Keeps libcurl from using signals for its timeouts, which these requests need as they also run
  // on threads other than the main one.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_USERAGENT, "loopback-check/1");
  if (headOnly) curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  a.code = curl_easy_perform(c);
  // Read even when the transfer failed; it stays 0 when no status line arrived.
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &a.status);
  curl_easy_cleanup(c);
  return a;
}

}  // namespace

TEST(LoopbackServer, ServesFixtureFilesAndBodiesByPath) {
  vxtest::LoopbackServer server;
  EXPECT_EQ(server.BaseUrl(), "http://127.0.0.1:" + std::to_string(server.Port()));
  ASSERT_TRUE(server.ServeFile("/plain.html", vxtest::FixturePath("net/plain_page.html")));
  // A fixture file that does not exist is refused with false.
  EXPECT_FALSE(server.ServeFile("/none.html", vxtest::FixturePath("net/no_such_file.html")));
  server.ServeBody("/list", "one", "text/plain; charset=\"ISO-8859-1\"");

  Answer page = Get(server.Url("/plain.html"));
  EXPECT_EQ(page.code, CURLE_OK);
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.body, vxtest::ReadFileBytes(vxtest::FixturePath("net/plain_page.html")));

  Answer list = Get(server.Url("/list?p=2"));  // query ignored when no exact script
  EXPECT_EQ(list.body, "one");
  EXPECT_NE(list.headers.find("Content-Type: text/plain; charset=\"ISO-8859-1\""), std::string::npos);

  Answer missing = Get(server.Url("/nothing"));
  EXPECT_EQ(missing.code, CURLE_OK);
  // An HTTP error is still CURLE_OK, since curl does not fail on error statuses unless told to.
  EXPECT_EQ(missing.status, 404);
}

TEST(LoopbackServer, ScriptsStatusHeadersAndQueuedAnswers) {
  vxtest::LoopbackServer server;
  // Queued answers are used once each, in order; after both are used, the ServeBody answer serves
  // every later request, as the two last gets show.
  server.Queue("/a", vxtest::LoopbackResponse::Status(503, "busy"));
  server.Queue("/a", vxtest::LoopbackResponse::Redirect("http://127.0.0.1/elsewhere"));
  server.ServeBody("/a", "finally");

  Answer first = Get(server.Url("/a"));
  EXPECT_EQ(first.status, 503);
  EXPECT_EQ(first.body, "busy");
  Answer second = Get(server.Url("/a"));
  EXPECT_EQ(second.status, 302);
  EXPECT_NE(second.headers.find("Location: http://127.0.0.1/elsewhere"), std::string::npos);
  for (int i = 0; i < 2; ++i) {
    Answer later = Get(server.Url("/a"));
    EXPECT_EQ(later.status, 200);
    EXPECT_EQ(later.body, "finally");
  }
}

TEST(LoopbackServer, HeadRequestGetsHeadersOnly) {
  vxtest::LoopbackServer server;
  server.Script("/r", vxtest::LoopbackResponse::Redirect("/target", 301));
  // HEAD gives an empty body; the request line shows the method the server saw.
  Answer a = Get(server.Url("/r"), 5000, true);
  EXPECT_EQ(a.code, CURLE_OK);
  EXPECT_EQ(a.status, 301);
  EXPECT_TRUE(a.body.empty());
  EXPECT_EQ(server.RequestLines().at(0), "HEAD /r HTTP/1.1");
}

TEST(LoopbackServer, DelayOutlastsAShortClientTimeout) {
  vxtest::LoopbackServer server;
  server.Queue("/slow", vxtest::LoopbackResponse::Delayed(3000, "late"));
  server.Queue("/slow", vxtest::LoopbackResponse::Delayed(50, "soon"));
  // The client gives up after 300 ms against a 3000 ms delay; that queued answer is still used up,
  // so the next request gets "soon".
  EXPECT_EQ(Get(server.Url("/slow"), 300).code, CURLE_OPERATION_TIMEDOUT);
  Answer soon = Get(server.Url("/slow"));
  EXPECT_EQ(soon.code, CURLE_OK);
  EXPECT_EQ(soon.body, "soon");
}

// A Release lets go the held answers scripted before it, also those asked
// after it; one scripted after it waits for the next Release, as it would
// in a test program whose earlier test released the server.
TEST(LoopbackServer, AReleaseLetsGoTheHeldAnswersScriptedBeforeIt) {
  vxtest::LoopbackServer server;
  server.Script("/first", vxtest::LoopbackResponse::Held("first"));
  Answer first;
  std::thread client([&] { first = Get(server.Url("/first")); });
  // Waiting until the request has arrived makes the Release let go an answer already held, not one
  // not yet asked for.
  ASSERT_TRUE(server.WaitForRequests(1));
  server.Release();
  client.join();
  EXPECT_EQ(first.code, CURLE_OK);
  EXPECT_EQ(first.body, "first");
  EXPECT_EQ(Get(server.Url("/first")).body, "first");  // asked after the Release

  server.Script("/second", vxtest::LoopbackResponse::Held("second"));
  // The 300 ms timeout shows this answer, scripted after the first Release, is still held.
  EXPECT_EQ(Get(server.Url("/second"), 300).code, CURLE_OPERATION_TIMEDOUT);
  server.Release();
  EXPECT_EQ(Get(server.Url("/second")).body, "second");
}

TEST(LoopbackServer, DroppedConnectionAndTruncatedBodyFailTheClient) {
  vxtest::LoopbackServer server;
  server.Script("/drop", vxtest::LoopbackResponse::Dropped());
  server.Script("/cut", vxtest::LoopbackResponse::Truncated("only part", 5000));
  // The connection closes with no answer at all, which curl reports as got nothing.
  EXPECT_EQ(Get(server.Url("/drop")).code, CURLE_GOT_NOTHING);
  Answer cut = Get(server.Url("/cut"));
  // Curl reports a partial file when the transfer ends before the announced size, yet keeps the
  // bytes that came.
  EXPECT_EQ(cut.code, CURLE_PARTIAL_FILE);
  EXPECT_EQ(cut.body, "only part");
}

TEST(LoopbackServer, RecordsRequestLinesAndHeadersInOrder) {
  vxtest::LoopbackServer server;
  server.ServeBody("/x", "x");
  Get(server.Url("/x?page=1"));
  Get(server.Url("/y"));
  Get(server.Url("/x?page=2"));
  ASSERT_TRUE(server.WaitForRequests(3));
  std::vector<std::string> expected = {"GET /x?page=1 HTTP/1.1", "GET /y HTTP/1.1",
                                       "GET /x?page=2 HTTP/1.1"};
  EXPECT_EQ(server.RequestLines(), expected);
  // Counted by path without the query: /x?page=1 and /x?page=2 make 2.
  EXPECT_EQ(server.RequestCount("/x"), 2u);
  // Looked up in lower case, it still finds the User-Agent header curl sent.
  EXPECT_EQ(server.Requests()[1].Header("user-agent"), "loopback-check/1");
  EXPECT_EQ(server.Requests()[1].target, "/y");
  server.ClearRequests();
  EXPECT_TRUE(server.Requests().empty());
}

TEST(LoopbackServer, StopsPromptlyWhileAnAnswerIsDelayed) {
  // Held by pointer so the server can be destroyed while the request is still waiting.
  auto server = std::make_unique<vxtest::LoopbackServer>();
  server->Script("/slow", vxtest::LoopbackResponse::Delayed(60000, "never"));
  std::thread client([url = server->Url("/slow")] { Get(url, 20000); });
  ASSERT_TRUE(server->WaitForRequests(1));
  // Must return long before the 60 s delay; the client then ends with its connection closed, well
  // within its 20 s limit.
  server.reset();  // must not wait for the minute-long delay
  client.join();
}
