#include "support/tinyproxy.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "support/loopbackports.h"

namespace vxtest {

namespace {

// What its log says once it listens, and at each connection it takes.
const char* const kListening = "Accepting connections";
const char* const kConnection = "Connect (file descriptor";

// One connection to the port that says a line and leaves.
bool Knock(int port) {
  const int fd = ConnectLoopback(port);
  if (fd < 0) return false;
  const char line[] = "GET / HTTP/1.0\r\n\r\n";
  const ssize_t sent = send(fd, line, sizeof(line) - 1, MSG_NOSIGNAL);
  static_cast<void>(sent);
  close(fd);
  return true;
}

}  // namespace

std::string TinyProxy::Program() { return FindProgram("tinyproxy"); }

TinyProxy::TinyProxy(const std::string& dir, const std::vector<std::string>& refused,
                     const std::vector<int>& connectPorts, const std::string& login, int port)
    : dir_(dir), login_(login), refused_(refused), connectports_(connectPorts) {
  const std::string program = Program();
  if (program.empty()) {
    error_ = "tinyproxy is not installed (Debian's tinyproxy-bin)";
    return;
  }
  // A free port may be taken by another process before tinyproxy binds
  // it: it then ends at its start, and another port is tried.
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (StartOn(port != 0 ? port : FreePort(), program)) break;
    if (!error_.empty()) return;
    if (port != 0) {
      error_ = "port " + std::to_string(port) + " is taken";
      return;
    }
  }
  if (!child_.Running()) {
    error_ = "tinyproxy found no free port";
    return;
  }
  // The port is its own: one connection to it shows in its log.
  if (!Knock(port_) || !AwaitLog(kConnection, 1)) error_ = "tinyproxy does not answer on port " + std::to_string(port_);
}

bool TinyProxy::StartOn(int port, const std::string& program) {
  port_ = port;
  const std::string filter = dir_ + "/tinyproxy.filter";
  const std::string config = dir_ + "/tinyproxy.conf";
  std::remove((dir_ + "/tinyproxy.log").c_str());
  {
    std::ofstream out(filter);
    for (const std::string& pattern : refused_) out << pattern << "\n";
  }
  {
    std::ofstream out(config);
    out << "Port " << port_ << "\nListen 127.0.0.1\nTimeout 60\nMaxClients 20\nLogLevel Info\n"
        << "LogFile \"" << dir_ << "/tinyproxy.log\"\nPidFile \"" << dir_ << "/tinyproxy.pid\"\n"
        << "Filter \"" << filter << "\"\nFilterURLs On\nFilterExtended On\n";
    for (int connectPort : connectports_) out << "ConnectPort " << connectPort << "\n";
    if (!login_.empty()) out << "BasicAuth " << login_ << "\n";
    if (!out) {
      error_ = "cannot write " + config;
      return false;
    }
  }
  // In the foreground (-d): the child is the proxy itself.
  if (!child_.Start({program, "-d", "-c", config})) {
    error_ = "cannot start tinyproxy";
    return false;
  }
  if (AwaitLog(kListening, 1)) return true;
  if (child_.Running()) {
    error_ = "tinyproxy did not start listening on port " + std::to_string(port_);
    return false;
  }
  // It ended at its start: the port was taken, or it cannot run at all.
  if (LogLines("Could not create listening sockets") > 0) return false;
  error_ = "tinyproxy ended at its start; see " + dir_ + "/tinyproxy.log";
  return false;
}

size_t TinyProxy::LogLines(const std::string& text) const {
  std::ifstream in(dir_ + "/tinyproxy.log");
  size_t count = 0;
  for (std::string line; std::getline(in, line);)
    if (line.find(text) != std::string::npos) ++count;
  return count;
}

bool TinyProxy::AwaitLog(const std::string& text, size_t count) {
  return child_.AwaitReady([&] { return LogLines(text) >= count; });
}

size_t TinyProxy::Connections() const {
  // The knock that showed the port its own is none of the test's.
  const size_t all = LogLines(kConnection);
  return all > 0 ? all - 1 : 0;
}

bool TinyProxy::WaitForConnections(size_t count) {
  // Past the knock that showed the port its own.
  return AwaitLog(kConnection, count + 1);
}

}  // namespace vxtest
