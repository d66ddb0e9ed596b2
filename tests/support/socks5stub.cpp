/*
 * One thread polls the listening socket and starts a serving thread per connection. Each serving
 * thread answers the no-login greeting, reads the CONNECT's port, then relays to the loopback,
 * closes, holds or replies with an error, by the answer set for that port. Every loop polls in 50
 * ms steps and checks stopping_, which is how the destructor ends them before joining.
 */
#include "support/socks5stub.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "support/loopbackports.h"

namespace vxtest {

namespace {

// MSG_NOSIGNAL turns a closed peer into an error return rather than a SIGPIPE.
bool SendAll(int fd, const unsigned char* bytes, size_t count) {
  while (count > 0) {
    const ssize_t sent = send(fd, bytes, count, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    bytes += sent;
    count -= static_cast<size_t>(sent);
  }
  return true;
}

}  // namespace

Socks5Stub::Socks5Stub() {
  listen_ = ListenOnLoopback(64, port_);
  if (listen_ < 0) throw std::runtime_error("SOCKS5 stub: cannot listen on 127.0.0.1");
  accepting_ = std::thread(&Socks5Stub::AcceptLoop, this);
}

Socks5Stub::~Socks5Stub() {
  stopping_ = true;
  accepting_.join();
  // No thread is added once the accept loop ended.
  for (std::thread& serving : serving_) serving.join();
  close(listen_);
}

void Socks5Stub::AcceptLoop() {
  while (!stopping_) {
    pollfd ready{listen_, POLLIN, 0};
    if (poll(&ready, 1, 50) <= 0) continue;
    const int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    const std::lock_guard<std::mutex> hold(lock_);
    serving_.emplace_back(&Socks5Stub::Serve, this, fd);
  }
}

bool Socks5Stub::Read(int fd, unsigned char* bytes, size_t count) {
  while (count > 0) {
    if (stopping_) return false;
    pollfd ready{fd, POLLIN, 0};
    // A time-out just loops back to check stopping_; a recv of 0 or less means the client left.
    if (poll(&ready, 1, 50) <= 0) continue;
    const ssize_t got = recv(fd, bytes, count, 0);
    if (got <= 0) return false;
    bytes += got;
    count -= static_cast<size_t>(got);
  }
  return true;
}

int Socks5Stub::Handshake(int fd) {
  unsigned char head[2];
  unsigned char methods[255];
  // head is the version and method count; the methods are read and ignored, since no-login is
  // always chosen.
  if (!Read(fd, head, 2) || head[0] != 5 || !Read(fd, methods, head[1])) return 0;
  const unsigned char noLogin[] = {5, 0};
  unsigned char request[4];
  // request is version, command, reserved byte and address type; only command 1, CONNECT, goes on.
  if (!SendAll(fd, noLogin, sizeof(noLogin)) || !Read(fd, request, 4) || request[1] != 1) return 0;
  // The destination: an IPv4 address, or a name (socks5h); every one is
  // the loopback's.
  unsigned char skip[256];
  if (request[3] == 1) {
    if (!Read(fd, skip, 4)) return 0;
  } else if (request[3] == 3) {
    unsigned char length = 0;
    if (!Read(fd, &length, 1) || !Read(fd, skip, length)) return 0;
  } else {
    return 0;
  }
  unsigned char port[2];
  if (!Read(fd, port, 2)) return 0;
  // The port comes high byte first: 0x1F, 0x90 gives 8080.
  return (port[0] << 8) | port[1];
}

void Socks5Stub::CloseAt(int port) {
  const std::lock_guard<std::mutex> hold(lock_);
  answers_[port] = Answer{Act::kClose, 0};
}

void Socks5Stub::HoldAt(int port) {
  const std::lock_guard<std::mutex> hold(lock_);
  answers_[port] = Answer{Act::kHold, 0};
}

void Socks5Stub::ReplyAt(int port, unsigned char code) {
  const std::lock_guard<std::mutex> hold(lock_);
  answers_[port] = Answer{Act::kReply, code};
}

Socks5Stub::Answer Socks5Stub::AnswerTo(int port) {
  const std::lock_guard<std::mutex> hold(lock_);
  const auto found = answers_.find(port);
  return found != answers_.end() ? found->second : Answer{Act::kRelay, 0};
}

bool Socks5Stub::Reply(int fd, unsigned char code, int port) {
  const unsigned char reply[] = {
      5, code, 0, 1, 127, 0, 0, 1, static_cast<unsigned char>(port >> 8), static_cast<unsigned char>(port & 0xff)};
  return SendAll(fd, reply, sizeof(reply));
}

void Socks5Stub::AwaitLeave(int fd) {
  unsigned char bytes[256];
  while (!stopping_) {
    pollfd ready{fd, POLLIN, 0};
    // Data received is thrown away; a recv of 0 or less ends the wait.
    if (poll(&ready, 1, 50) > 0 && recv(fd, bytes, sizeof(bytes), 0) <= 0) break;
  }
}

void Socks5Stub::Relay(int client, int site) {
  unsigned char bytes[4096];
  while (!stopping_) {
    pollfd ready[2] = {{client, POLLIN, 0}, {site, POLLIN, 0}};
    if (poll(ready, 2, 50) <= 0) continue;
    for (int side = 0; side < 2; ++side) {
      // POLLHUP and POLLERR count too, so a closed side shows up as recv returning 0 or less.
      if (!(ready[side].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t got = recv(ready[side].fd, bytes, sizeof(bytes), 0);
      if (got <= 0 || !SendAll(ready[1 - side].fd, bytes, static_cast<size_t>(got))) return;
    }
  }
}

void Socks5Stub::Serve(int fd) {
  // A muted stub never reads the greeting.
  if (mute_) {
    AwaitLeave(fd);
  } else if (const int port = Handshake(fd)) {
    const Answer answer = AnswerTo(port);
    switch (answer.act) {
      case Act::kRelay:
        if (!Reply(fd, 0, port)) break;
        // Counted once success was sent, even if the connect to the site then fails and the client
        // is simply closed.
        ++granted_;
        if (const int site = ConnectLoopback(port); site >= 0) {
          Relay(fd, site);
          close(site);
        }
        break;
      case Act::kClose:
        break;
      case Act::kHold:
        AwaitLeave(fd);
        break;
      case Act::kReply:
        Reply(fd, answer.code, port);
        break;
    }
  }
  close(fd);
}

}  // namespace vxtest
