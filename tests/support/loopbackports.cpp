#include "support/loopbackports.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "support/guiwait.h"

namespace vxtest {

namespace {

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// A socket bound to a free port, which goes to `port`; -1 where none.
int BindLoopback(int& port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address = Loopback(0);
  socklen_t size = sizeof(address);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    close(fd);
    return -1;
  }
  port = ntohs(address.sin_port);
  return fd;
}

}  // namespace

ClosedPort::ClosedPort() { fd_ = BindLoopback(port_); }

ClosedPort::~ClosedPort() {
  if (fd_ >= 0) close(fd_);
}

int FreePort() { return ClosedPort().Port(); }

int ConnectLoopback(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const sockaddr_in address = Loopback(port);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool TakesConnections(int port) {
  const int fd = ConnectLoopback(port);
  if (fd < 0) return false;
  close(fd);
  return true;
}

int ListenOnLoopback(int backlog, int& port) {
  const int fd = BindLoopback(port);
  if (fd >= 0 && listen(fd, backlog) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

DroppingPort::DroppingPort() {
  // A backlog of 0: Linux then queues one connection.
  listen_ = ListenOnLoopback(0, port_);
  if (listen_ < 0) throw std::runtime_error("dropping port: cannot listen on 127.0.0.1");
  for (;;) {
    unsigned held = 0;
    unsigned backlog = 0;
    if (!Queue(held, backlog)) break;
    // The kernel drops a SYN once the queue holds more than its backlog.
    if (held > backlog) return;
    // Made only while the queue has room, a connect is taken at once; it
    // is in the queue once the kernel handled its last packet, which the
    // next one waits for, as one that met a full queue would hang.
    const int filler = ConnectLoopback(port_);
    if (filler < 0) break;
    fillers_.push_back(filler);
    unsigned now = 0;
    if (!WaitFor([&] { return Queue(now, backlog) && now > held; })) break;
  }
  for (int fd : fillers_) close(fd);
  close(listen_);
  throw std::runtime_error("dropping port: its accept queue did not fill");
}

DroppingPort::~DroppingPort() {
  for (int fd : fillers_) close(fd);
  close(listen_);
}

bool DroppingPort::Queue(unsigned& held, unsigned& backlog) const {
  // TCP_INFO of a listening socket tells its accept queue.
  tcp_info info{};
  socklen_t size = sizeof(info);
  if (getsockopt(listen_, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return false;
  held = info.tcpi_unacked;
  backlog = info.tcpi_sacked;
  return true;
}

}  // namespace vxtest
