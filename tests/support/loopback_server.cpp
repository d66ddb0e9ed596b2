// Kept free of the test framework so that benchmarks can build it too.
#include "loopback_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <strings.h>

namespace vxtest {

namespace {

// Unknown codes get the generic phrase so the status line stays well formed, e.g. 418 gives
// "HTTP/1.1 418 Status".
const char* ReasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 407: return "Proxy Authentication Required";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Status";
  }
}

// With no '?', find returns npos and substr keeps the whole string: "/a?b=1" gives "/a" and "/a"
// stays "/a".
std::string PathOnly(const std::string& target) {
  return target.substr(0, target.find('?'));
}

// Loops because send may write fewer bytes than asked. MSG_NOSIGNAL turns a closed peer into an
// error instead of SIGPIPE. Stops at the first error or zero-byte send and returns false, leaving
// the rest unsent.
bool SendAll(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// The match ignores case, so a scripted "content-length" also counts.
bool HasHeader(const HeaderList& headers, const char* name) {
  for (const auto& h : headers)
    if (strcasecmp(h.first.c_str(), name) == 0) return true;
  return false;
}

}  // namespace

// Status stays at the default 200. Most other factories build on this one, so they carry this
// Content-Type header too.
LoopbackResponse LoopbackResponse::Page(const std::string& body, const std::string& contentType) {
  LoopbackResponse r;
  r.body = body;
  r.headers.push_back({"Content-Type", contentType});
  return r;
}

LoopbackResponse LoopbackResponse::Status(int status, const std::string& body) {
  LoopbackResponse r = Page(body);
  r.status = status;
  return r;
}

// Sent headers come in order: Content-Type first, then the marker header.
LoopbackResponse LoopbackResponse::BrowserCheck() {
  LoopbackResponse r = Status(
      403, "<!DOCTYPE html><html><head><title>Just a moment...</title></head><body><p>Checking</p></body></html>");
  r.headers.push_back({"cf-mitigated", "challenge"});
  return r;
}

// The body is empty, so SendResponse declares Content-Length 0.
LoopbackResponse LoopbackResponse::Redirect(const std::string& location, int status) {
  LoopbackResponse r = Status(status);
  r.headers.push_back({"Location", location});
  return r;
}

// The request is still read and recorded; HandleConnection then sends nothing.
LoopbackResponse LoopbackResponse::Dropped() {
  LoopbackResponse r;
  r.drop = true;
  return r;
}

// `reset` takes effect only together with `drop`, where HandleConnection closes with a zero
// linger.
LoopbackResponse LoopbackResponse::Reset() {
  LoopbackResponse r = Dropped();
  r.reset = true;
  return r;
}

// SendResponse sends at most `declaredLength` bytes. Body "abcdef" declared as 3 sends "abc";
// declared as 10, the client waits for 4 bytes that never come.
LoopbackResponse LoopbackResponse::Truncated(const std::string& body, long long declaredLength) {
  LoopbackResponse r = Page(body);
  r.declaredLength = declaredLength;
  return r;
}

LoopbackResponse LoopbackResponse::Delayed(int delayMs, const std::string& body) {
  LoopbackResponse r = Page(body);
  r.delayMs = delayMs;
  return r;
}

// After the bytes are sent, SendResponse sleeps `stallMs` (cut short on stop), and then the
// connection is closed.
LoopbackResponse LoopbackResponse::Stalled(const std::string& body, long long declaredLength, int stallMs) {
  LoopbackResponse r = Truncated(body, declaredLength);
  r.stallMs = stallMs;
  return r;
}

LoopbackResponse LoopbackResponse::Hung(const std::string& body, long long declaredLength) {
  LoopbackResponse r = Truncated(body, declaredLength);
  r.untilLeft = true;
  return r;
}

// HandleConnection checks `unanswered` before sending and goes straight to HoldUntilLeft, so no
// byte is written.
LoopbackResponse LoopbackResponse::Unanswered() {
  LoopbackResponse r;
  r.unanswered = true;
  r.untilLeft = true;
  return r;
}

LoopbackResponse LoopbackResponse::SlowBody(const std::string& body) {
  LoopbackResponse r = Page(body);
  r.bodyHeld = true;
  return r;
}

// A non-empty `raw` makes SendResponse write these bytes alone, ignoring status, headers and body.
LoopbackResponse LoopbackResponse::Banner(const std::string& bytes) {
  LoopbackResponse r;
  r.raw = bytes;
  return r;
}

LoopbackResponse LoopbackResponse::Tunnel() {
  LoopbackResponse r;
  r.tunnel = true;
  return r;
}

LoopbackResponse LoopbackResponse::Held(const std::string& body) {
  LoopbackResponse r = Page(body);
  r.held = true;
  return r;
}

// The first match wins. A header that is absent and one that is present but empty both give "".
std::string LoopbackRequest::Header(const std::string& name) const {
  for (const auto& h : headers)
    if (strcasecmp(h.first.c_str(), name.c_str()) == 0) return h.second;
  return std::string();
}

// Port 0 lets the kernel pick, and getsockname reads back the port it chose. If any step fails,
// the listening socket is closed and the constructor throws.
LoopbackServer::LoopbackServer() {
  listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) throw std::runtime_error("loopback server: socket failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof(addr);
  if (bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
      listen(listenFd_, 64) != 0 ||
      getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
      pipe2(wakePipe_, O_CLOEXEC) != 0) {
    close(listenFd_);
    throw std::runtime_error("loopback server: cannot listen on 127.0.0.1");
  }
  port_ = ntohs(addr.sin_port);
  // The accept thread starts last, so the socket, pipe and port are all set before it reads them.
  acceptThread_ = std::thread(&LoopbackServer::AcceptLoop, this);
}

// `stopping_` is set under the mutex so no condition-variable waiter misses it between its check
// and its wait. The notify wakes held, delayed and stalled workers, and the pipe write wakes the
// accept poll at once.
LoopbackServer::~LoopbackServer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  char wake = 'x';
  if (write(wakePipe_[1], &wake, 1) < 0) {
    // The accept loop also polls with a time-out, so it ends anyway.
  }
  // Only the accept thread appends to the unguarded `workers_`, so it is joined first and the list
  // no longer grows while the workers are joined.
  acceptThread_.join();
  for (auto& t : workers_) t.join();
  close(listenFd_);
  close(wakePipe_[0]);
  close(wakePipe_[1]);
}

std::string LoopbackServer::BaseUrl() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

std::string LoopbackServer::Url(const std::string& path) const { return BaseUrl() + path; }

void LoopbackServer::ServeBody(const std::string& path, const std::string& body,
                               const std::string& contentType) {
  Script(path, LoopbackResponse::Page(body, contentType));
}

// The whole file is read now in binary; later changes to the file do not change the answer.
bool LoopbackServer::ServeFile(const std::string& path, const std::string& filePath,
                               const std::string& contentType) {
  std::ifstream in(filePath, std::ios::binary);
  if (!in) return false;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  ServeBody(path, bytes.str(), contentType);
  return true;
}

// Replaces any standing answer for the path. The release threshold counts from now. With
// `releases_` at 2, a `releasesHeld` of 1 (or 0) gives 3, so the next Release frees it; a
// `releasesHeld` of 2 gives 4.
void LoopbackServer::Script(const std::string& path, const LoopbackResponse& response) {
  std::lock_guard<std::mutex> lock(mutex_);
  standing_[path] = Scripted{response, releases_ + std::max(1u, response.releasesHeld)};
}

// Each queued answer is used once, in order, by Choose.
void LoopbackServer::Queue(const std::string& path, const LoopbackResponse& response) {
  std::lock_guard<std::mutex> lock(mutex_);
  queued_[path].push_back(Scripted{response, releases_ + std::max(1u, response.releasesHeld)});
}

std::vector<LoopbackRequest> LoopbackServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

std::vector<std::string> LoopbackServer::RequestLines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> lines;
  for (const auto& r : requests_) lines.push_back(r.requestLine);
  return lines;
}

// Only the stored path without its query is compared, so a `path` that contains '?' never matches.
size_t LoopbackServer::RequestCount(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  size_t n = 0;
  for (const auto& r : requests_)
    if (PathOnly(r.target) == path) ++n;
  return n;
}

// Counts start again from zero, so WaitForRequests(n) afterwards waits for n new requests.
void LoopbackServer::ClearRequests() {
  std::lock_guard<std::mutex> lock(mutex_);
  requests_.clear();
}

// Returns at once if enough requests already arrived. HandleConnection notifies after each request
// it records.
bool LoopbackServer::WaitForRequests(size_t count, int timeoutMs) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [&] { return requests_.size() >= count; });
}

// The 200 ms poll timeout rechecks `stopping_` even if the wake write failed. A readable wake pipe
// ends the loop. Each accepted connection gets its own thread, kept for the destructor to join.
void LoopbackServer::AcceptLoop() {
  while (!stopping_) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
    if (poll(fds, 2, 200) <= 0) continue;
    if (fds[1].revents) break;
    if (!(fds[0].revents & POLLIN)) continue;
    int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    workers_.emplace_back(&LoopbackServer::HandleConnection, this, fd);
  }
}

// The caller holds `mutex_`. The full target is tried first, then its path alone, and for each key
// the queue comes before the standing answer. For "/a?b=1" the order is queued "/a?b=1", standing
// "/a?b=1", queued "/a", standing "/a". Anything else gets a 404.
LoopbackServer::Scripted LoopbackServer::Choose(const std::string& target) {
  for (const std::string& key : {target, PathOnly(target)}) {
    auto q = queued_.find(key);
    if (q != queued_.end() && !q->second.empty()) {
      Scripted r = q->second.front();
      q->second.pop_front();
      return r;
    }
    auto s = standing_.find(key);
    if (s != standing_.end()) return s->second;
  }
  return Scripted{LoopbackResponse::Status(404, "<html><body>Not Found</body></html>")};
}

// Reads until the end of the head plus Content-Length body bytes, polling every 50 ms so a stop is
// noticed. It gives up after 10 s in total. Returns false on peer close, error, timeout or stop.
// Bytes past the body are ignored.
bool LoopbackServer::ReadRequest(int fd, LoopbackRequest& request) {
  std::string data;
  size_t headEnd = std::string::npos;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  char buf[4096];
  size_t wanted = 0;
  while (!stopping_ && std::chrono::steady_clock::now() < deadline) {
    // Checked before polling again, so the loop ends as soon as the head and body are complete.
    if (headEnd != std::string::npos && data.size() >= wanted) break;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    ssize_t n = recv(fd, buf, sizeof(buf), 0);
    if (n <= 0) return false;
    data.append(buf, static_cast<size_t>(n));
    if (headEnd == std::string::npos) {
      headEnd = data.find("\r\n\r\n");
      if (headEnd == std::string::npos) continue;
      size_t lineEnd = data.find("\r\n");
      request.requestLine = data.substr(0, lineEnd);
      size_t sp1 = request.requestLine.find(' ');
      size_t sp2 = request.requestLine.find(' ', sp1 + 1);
      request.method = request.requestLine.substr(0, sp1);
      // With no second space, sp2 is npos and the target runs to the end of the line.
      if (sp1 != std::string::npos) request.target = request.requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
      size_t pos = lineEnd + 2;
      long long contentLength = 0;
      while (pos < headEnd) {
        size_t end = data.find("\r\n", pos);
        std::string line = data.substr(pos, end - pos);
        pos = end + 2;
        size_t colon = line.find(':');
        // Lines without a colon are skipped. Values lose leading blanks but keep trailing ones.
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(" \t"));
        // atoll gives 0 for a value that is not a number. A repeated Content-Length uses the last
        // one.
        if (strcasecmp(name.c_str(), "Content-Length") == 0) contentLength = std::atoll(value.c_str());
        request.headers.push_back({name, value});
      }
      // Computed once, when the head is first complete. A head ending at offset 100 with
      // Content-Length 5 needs 109 bytes; a negative length counts as 0.
      wanted = headEnd + 4 + static_cast<size_t>(contentLength > 0 ? contentLength : 0);
    }
  }
  if (headEnd == std::string::npos || data.size() < wanted) return false;
  request.body = data.substr(headEnd + 4, wanted - headEnd - 4);
  return true;
}

// Returns true when the full time passed and false when a stop cut it short; callers skip the rest
// of the answer on false.
bool LoopbackServer::SleepUnlessStopping(int ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  return !changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return stopping_.load(); });
}

void LoopbackServer::Release() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++releases_;
  }
  changed_.notify_all();
}

// Has no timeout and ends only at the threshold or on stop. Returns false when a stop ended the
// wait first.
bool LoopbackServer::WaitForRelease(unsigned count) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return releases_ >= count || stopping_.load(); });
  return releases_ >= count;
}

void LoopbackServer::SendResponse(int fd, const LoopbackRequest& request, const LoopbackResponse& response,
                                  unsigned release) {
  // Checked in order: raw bytes first, then a tunnel, then a normal HTTP answer.
  if (!response.raw.empty()) {
    SendAll(fd, response.raw);
    return;
  }
  if (response.tunnel) {
    // A tunnel's answer has no headers of its own: what follows is the site's.
    if (SendAll(fd, "HTTP/1.1 200 Connection established\r\n\r\n")) HoldUntilLeft(fd);
    return;
  }
  std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " +
                     ReasonPhrase(response.status) + "\r\n";
  for (const auto& h : response.headers) head += h.first + ": " + h.second + "\r\n";
  long long length = response.declaredLength >= 0 ? response.declaredLength
                                                   : static_cast<long long>(response.body.size());
  // A scripted Content-Length header replaces the computed one in the head, but the body is still
  // cut to `length`.
  if (!HasHeader(response.headers, "Content-Length"))
    head += "Content-Length: " + std::to_string(length) + "\r\n";
  head += "Connection: close\r\n\r\n";
  if (!SendAll(fd, head)) return;
  // The head is already out; the body waits for the same release count as the held answer.
  if (response.bodyHeld && !WaitForRelease(release)) return;
  // A HEAD request gets the head with its Content-Length but no body.
  if (request.method != "HEAD") {
    // A 10-byte body declared as 4 sends 4 bytes. Declared as 20, it sends all 10 and the client
    // waits for more.
    size_t n = std::min<size_t>(response.body.size(), static_cast<size_t>(length));
    SendAll(fd, response.body.substr(0, n));
  }
  if (response.stallMs > 0) SleepUnlessStopping(response.stallMs);
  if (response.untilLeft) HoldUntilLeft(fd);
}

// POLLRDHUP reports a peer that shut its writing side. Incoming data is read and thrown away so
// that poll keeps waiting.
void LoopbackServer::HoldUntilLeft(int fd) {
  char buf[4096];
  while (!stopping_) {
    pollfd p{fd, POLLIN | POLLRDHUP, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    if (p.revents & (POLLHUP | POLLERR | POLLRDHUP)) return;
    // Whatever more the client sends is not read as a request.
    if (recv(fd, buf, sizeof(buf), 0) <= 0) return;
  }
}

// Runs on each accepted socket in its own thread. Recording the request and choosing its answer
// happen under one lock, so queued answers go to requests in the order they are recorded.
void LoopbackServer::HandleConnection(int fd) {
  LoopbackRequest request;
  bool reset = false;
  if (ReadRequest(fd, request)) {
    Scripted chosen;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(request);
      chosen = Choose(request.target);
    }
    changed_.notify_all();
    const LoopbackResponse& response = chosen.response;
    const bool go =
        response.held ? WaitForRelease(chosen.release) : response.delayMs <= 0 || SleepUnlessStopping(response.delayMs);
    if (go) {
      if (response.unanswered)
        HoldUntilLeft(fd);
      else if (!response.drop)
        SendResponse(fd, request, response, chosen.release);
    }
    // A request that could not be read is neither recorded nor reset; the connection is just
    // closed.
    reset = response.drop && response.reset;
  }
  if (reset) {
    // Closed with a zero linger, the connection is reset, not shut.
    const linger abort{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
  } else {
    // Shuts both directions before close, so the peer sees an orderly end.
    shutdown(fd, SHUT_RDWR);
  }
  close(fd);
}

}  // namespace vxtest
