#pragma once
// A SOCKS5 proxy of the test's own on 127.0.0.1, as a local Tor or an
// `ssh -D` tunnel is: it takes no login, grants every CONNECT and then
// passes the bytes both ways to the address asked (the loopback servers
// of the test), whatever they are. Told to, it takes connections and
// never answers their handshake; or, for a CONNECT to one port, does what
// the real tunnels do where they cannot reach the site.
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vxtest {

class Socks5Stub {
 public:
  Socks5Stub();   // listens on an ephemeral port; throws if it cannot
  ~Socks5Stub();  // stops and waits for its threads
  Socks5Stub(const Socks5Stub&) = delete;
  Socks5Stub& operator=(const Socks5Stub&) = delete;

  int Port() const { return port_; }
  std::string Name() const { return "127.0.0.1:" + std::to_string(port_); }
  // The tunnels it granted.
  size_t Granted() const { return granted_; }
  // From now on it takes each connection and says nothing.
  void Mute() { mute_ = true; }
  // From now on, after it answered the greeting and read a CONNECT to
  // `port` (of any address or name), it closes the connection without a
  // reply, as OpenSSH's `ssh -D` does where it cannot open the channel.
  void CloseAt(int port);
  // ... holds its reply until the client leaves, as Tor and `ssh -D` do
  // while they dial a host that drops connection attempts.
  void HoldAt(int port);
  // ... replies with `code` (5 connection refused, 4 host unreachable),
  // as microsocks and dante do.
  void ReplyAt(int port, unsigned char code);

 private:
  // What it does after a CONNECT to one port.
  enum class Act { kRelay, kClose, kHold, kReply };
  struct Answer {
    Act act;
    unsigned char code;  // of kReply
  };

  void AcceptLoop();
  void Serve(int fd);
  // The greeting answered and the CONNECT read; the destination's port on
  // 127.0.0.1, or 0 when the client left or asked for something else.
  int Handshake(int fd);
  Answer AnswerTo(int port);
  // Reads what comes until the client leaves or the stub stops.
  void AwaitLeave(int fd);
  // The CONNECT's reply with `code`, naming the loopback at `port` as
  // the address it bound to.
  bool Reply(int fd, unsigned char code, int port);
  bool Read(int fd, unsigned char* bytes, size_t count);
  // Passes bytes between the two until either closes or the stub stops.
  void Relay(int client, int site);

  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> mute_{false};
  std::atomic<size_t> granted_{0};
  std::thread accepting_;
  std::mutex lock_;
  std::vector<std::thread> serving_;  // under lock_
  std::map<int, Answer> answers_;     // by port, under lock_; else kRelay
};

}  // namespace vxtest
