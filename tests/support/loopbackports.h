#pragma once
// Ports on 127.0.0.1 as tests meet them: a free one, a closed one, one
// to listen on, a connection to one, and one that drops connection
// attempts.
#include <vector>

namespace vxtest {

// A port no one listens on, kept so while the object lives: it is bound
// and never listens, so a connection there is refused.
class ClosedPort {
 public:
  ClosedPort();  // Port() is 0 where no port could be bound
  ~ClosedPort();
  ClosedPort(const ClosedPort&) = delete;
  ClosedPort& operator=(const ClosedPort&) = delete;

  int Port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A port the system gives out now; free until someone takes it.
int FreePort();

// A socket listening with `backlog` on a free port, which goes to `port`;
// -1 where none can be had.
int ListenOnLoopback(int backlog, int& port);

// A connection to 127.0.0.1:port; -1 when none is taken.
int ConnectLoopback(int port);

// True when 127.0.0.1:port takes a connection (which is closed at once).
bool TakesConnections(int port);

// A port that drops connection attempts, as a host behind a firewall
// that drops them does: it listens with no room to spare and fills its
// accept queue with connections of its own that it never accepts, so the
// kernel drops every further SYN and a connect there waits until the
// connecting side gives up.
class DroppingPort {
 public:
  DroppingPort();  // throws if it cannot
  ~DroppingPort();
  DroppingPort(const DroppingPort&) = delete;
  DroppingPort& operator=(const DroppingPort&) = delete;

  int Port() const { return port_; }

 private:
  // The connections its accept queue holds, and its backlog; false where
  // the kernel does not tell.
  bool Queue(unsigned& held, unsigned& backlog) const;

  int listen_ = -1;
  int port_ = 0;
  std::vector<int> fillers_;
};

}  // namespace vxtest
