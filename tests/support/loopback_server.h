#pragma once
// A small scriptable HTTP/1.1 server on 127.0.0.1 for fetch and thread tests.
// It answers each connection once and closes it ("Connection: close").
// Paths without a script or fixture answer 404. It serves as a proxy too:
// a CONNECT's target ("127.0.0.1:8443") and a proxied request's absolute
// URL are scripted like paths.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/waitlimit.h"

namespace vxtest {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// What the server does for one request.
struct LoopbackResponse {
  int status = 200;
  HeaderList headers;           // sent as given, after the status line
  std::string body;
  int delayMs = 0;              // wait before answering (cut short when the server stops)
  bool drop = false;            // close the connection without any answer
  bool reset = false;           // with drop: reset it (RST), as a filter or firewall refuses
  long long declaredLength = -1;  // Content-Length sent; -1 = body size. Larger = truncated body.
  bool held = false;            // answer only once the test calls Release() (or the server stops)
  // The Releases after its scripting that a held answer (or body) waits
  // for: 2 lets another held answer go first.
  unsigned releasesHeld = 1;
  int stallMs = 0;              // after the answer's bytes, hold the connection open this long
  // After what is sent, hold the connection open until the client leaves
  // or the server stops.
  bool untilLeft = false;
  bool unanswered = false;      // take the request and never answer
  bool tunnel = false;          // a proxy's CONNECT taken: a bare 200, then nothing
  bool bodyHeld = false;        // the head at once, the body only once the test calls Release()
  std::string raw;              // not empty: these bytes, no HTTP, then the connection closed

  static LoopbackResponse Page(const std::string& body,
                               const std::string& contentType = "text/html");
  static LoopbackResponse Status(int status, const std::string& body = std::string());
  static LoopbackResponse Redirect(const std::string& location, int status = 302);
  static LoopbackResponse Dropped();
  // The request taken, then the connection reset without any answer: how
  // squid's TCP_RESET and many firewalls refuse an address.
  static LoopbackResponse Reset();
  static LoopbackResponse Truncated(const std::string& body, long long declaredLength);
  static LoopbackResponse Delayed(int delayMs, const std::string& body);
  // An answer that begins and then stalls: the head and `body`, of a
  // declared `declaredLength`, then nothing for `stallMs`.
  static LoopbackResponse Stalled(const std::string& body, long long declaredLength, int stallMs);
  // An answer that begins and never goes on: the head and `body`, of a
  // declared `declaredLength`, then nothing until the client leaves.
  static LoopbackResponse Hung(const std::string& body, long long declaredLength);
  // A site that takes the connection and the request and never answers:
  // no status line, the connection held until the client leaves.
  static LoopbackResponse Unanswered();
  // For a test that must see a run while it is still going, however slow
  // the machine: the answer waits for LoopbackServer::Release().
  static LoopbackResponse Held(const std::string& body);
  // As a proxy: a CONNECT answered 200 ("Connection established"), and a
  // tunnel to a site that never says a word, TLS or other, until the
  // client leaves.
  static LoopbackResponse Tunnel();
  // A page whose head comes at once and whose body waits for
  // LoopbackServer::Release().
  static LoopbackResponse SlowBody(const std::string& body);
  // A server that is no HTTP server (an SSH server's banner): what a
  // mistyped proxy port may meet.
  static LoopbackResponse Banner(const std::string& bytes = "SSH-2.0-OpenSSH_9.2p1 Debian-2\r\n");
  // Cloudflare's browser check, by its header and its title.
  static LoopbackResponse BrowserCheck();
};

// One request as the server received it.
struct LoopbackRequest {
  std::string requestLine;  // "GET /a?b=1 HTTP/1.1"
  std::string method;
  std::string target;       // path with query, as sent
  HeaderList headers;
  std::string body;
  // Value of the first header with this name (case-insensitive), empty if none.
  std::string Header(const std::string& name) const;
};

class LoopbackServer {
 public:
  LoopbackServer();   // listens on an ephemeral port; throws if it cannot
  ~LoopbackServer();  // stops the server and waits for its threads
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int Port() const { return port_; }
  std::string BaseUrl() const;                      // "http://127.0.0.1:PORT"
  std::string Url(const std::string& path) const;   // BaseUrl() + path

  // Standing answers: used for every request of the path once its queue is empty.
  // A path with a query string matches exactly; otherwise the query is ignored.
  void ServeBody(const std::string& path, const std::string& body,
                 const std::string& contentType = "text/html");
  // Serves the bytes of a file (read now); false when it cannot be read.
  bool ServeFile(const std::string& path, const std::string& filePath,
                 const std::string& contentType = "text/html");
  void Script(const std::string& path, const LoopbackResponse& response);
  // One-shot answers, used in order before the standing answer of the path.
  void Queue(const std::string& path, const LoopbackResponse& response);

  std::vector<LoopbackRequest> Requests() const;
  std::vector<std::string> RequestLines() const;
  size_t RequestCount(const std::string& path) const;  // requests whose path (without query) matches
  void ClearRequests();
  // Waits until at least `count` requests have arrived; false on time-out.
  bool WaitForRequests(size_t count, int timeoutMs = kWaitLimitMs) const;
  // Lets go every held answer scripted or queued before this call, those
  // asked already and those still to come; one scripted later waits for
  // the next Release.
  void Release();

 private:
  void AcceptLoop();
  void HandleConnection(int fd);
  // An answer and the count of Releases that lets it go when it is held.
  struct Scripted {
    LoopbackResponse response;
    unsigned release = 0;
  };
  Scripted Choose(const std::string& target);
  bool ReadRequest(int fd, LoopbackRequest& request);
  // `release`: the count of Releases a held body waits for.
  void SendResponse(int fd, const LoopbackRequest& request, const LoopbackResponse& response, unsigned release);
  bool SleepUnlessStopping(int ms);
  bool WaitForRelease(unsigned count);
  // Until the client closes the connection or the server stops.
  void HoldUntilLeft(int fd);

  int listenFd_ = -1;
  int wakePipe_[2] = {-1, -1};
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  unsigned releases_ = 0;  // under mutex_
  std::thread acceptThread_;
  std::vector<std::thread> workers_;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::map<std::string, Scripted> standing_;
  std::map<std::string, std::deque<Scripted>> queued_;
  std::vector<LoopbackRequest> requests_;
};

}  // namespace vxtest
