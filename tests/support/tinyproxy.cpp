#include "support/tinyproxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "support/waitlimit.h"

namespace vxtest {

namespace {

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// A port the system gives out now; free until someone takes it.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in address = Loopback(0);
  socklen_t size = sizeof(address);
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  close(fd);
  return port;
}

bool TakesConnections(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in address = Loopback(port);
  const bool taken = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  close(fd);
  return taken;
}

}  // namespace

std::string TinyProxy::Program() {
  for (const char* path : {"/usr/bin/tinyproxy", "/usr/sbin/tinyproxy", "/usr/local/bin/tinyproxy"})
    if (access(path, X_OK) == 0) return path;
  return std::string();
}

TinyProxy::TinyProxy(const std::string& dir, const std::vector<std::string>& refused,
                     const std::vector<int>& connectPorts) {
  const std::string program = Program();
  if (program.empty()) {
    error_ = "tinyproxy is not installed (Debian's tinyproxy-bin)";
    return;
  }
  port_ = FreePort();
  const std::string filter = dir + "/tinyproxy.filter";
  const std::string config = dir + "/tinyproxy.conf";
  {
    std::ofstream out(filter);
    for (const std::string& pattern : refused) out << pattern << "\n";
  }
  {
    std::ofstream out(config);
    out << "Port " << port_ << "\nListen 127.0.0.1\nTimeout 60\nMaxClients 20\nLogLevel Info\n"
        << "LogFile \"" << dir << "/tinyproxy.log\"\nPidFile \"" << dir << "/tinyproxy.pid\"\n"
        << "Filter \"" << filter << "\"\nFilterURLs On\nFilterExtended On\n";
    for (int port : connectPorts) out << "ConnectPort " << port << "\n";
    if (!out) {
      error_ = "cannot write " + config;
      return;
    }
  }
  pid_ = fork();
  if (pid_ == 0) {
    // In the foreground (-d): the child is the proxy itself.
    execl(program.c_str(), program.c_str(), "-d", "-c", config.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid_ < 0) {
    error_ = "cannot start tinyproxy";
    return;
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitLimitMs);
  while (!TakesConnections(port_)) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      error_ = "tinyproxy ended at its start; see " + dir + "/tinyproxy.log";
      return;
    }
    if (std::chrono::steady_clock::now() > until) {
      error_ = "tinyproxy took no connection on port " + std::to_string(port_);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

TinyProxy::~TinyProxy() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

}  // namespace vxtest
