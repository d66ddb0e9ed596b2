#pragma once
// A SOCKS5 proxy of the test's own on 127.0.0.1, as a local Tor or an
// `ssh -D` tunnel is: it takes no login, grants every CONNECT and then
// passes the bytes both ways to the address asked (the loopback servers
// of the test), whatever they are. Told to, it takes connections and
// never answers their handshake.
#include <atomic>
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

 private:
  void AcceptLoop();
  void Serve(int fd);
  // The handshake and the CONNECT; the destination's port on 127.0.0.1,
  // or 0 when the client left or asked for something else.
  int Handshake(int fd);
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
};

}  // namespace vxtest
