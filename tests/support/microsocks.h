#pragma once
// A real SOCKS5 proxy of the test's own: Debian's microsocks on a free
// loopback port, started as a child of the test and ended with it. It
// replies to a CONNECT it cannot carry out with its SOCKS code (5 for a
// refused connection, 1 for a name that does not resolve) and holds the
// reply while it dials.
#include <string>

#include "support/childprogram.h"

namespace vxtest {

class MicroSocks {
 public:
  // The program's path; empty where microsocks is not installed.
  static std::string Program();

  // `dir`: a folder of the test's own, for its output.
  explicit MicroSocks(const std::string& dir);

  // It took the port and answers there; else why not.
  bool Running() const { return error_.empty(); }
  const std::string& Error() const { return error_; }
  int Port() const { return port_; }
  std::string Name() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  ChildProgram child_;
  int port_ = 0;
  std::string error_;
};

}  // namespace vxtest
