#pragma once
// A real proxy of the test's own: Debian's tinyproxy on a free loopback
// port, with its config, log and pid file in the test's folder, started as
// a child of the test and ended with it. Nothing of the system's is used.
#include <sys/types.h>

#include <string>
#include <vector>

namespace vxtest {

class TinyProxy {
 public:
  // The program's path; empty where tinyproxy is not installed.
  static std::string Program();

  // `dir`: a folder of the test's own. `refused`: extended regular
  // expressions of the URLs it refuses with its own page ("Filtered");
  // `connectPorts`: the only ports a CONNECT may reach (an empty list lets
  // every port through).
  TinyProxy(const std::string& dir, const std::vector<std::string>& refused, const std::vector<int>& connectPorts);
  ~TinyProxy();
  TinyProxy(const TinyProxy&) = delete;
  TinyProxy& operator=(const TinyProxy&) = delete;

  // It takes connections; else why not.
  bool Running() const { return error_.empty(); }
  const std::string& Error() const { return error_; }
  int Port() const { return port_; }
  std::string Name() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  std::string error_;
};

}  // namespace vxtest
