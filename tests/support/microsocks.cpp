/*
 * Starts the microsocks program as a child process on a free loopback port, with its output logged
 * in `dir`. If the program is missing or never listens, `error_` says why and `Running()` is
 * false.
 */
#include "support/microsocks.h"

namespace vxtest {

std::string MicroSocks::Program() { return FindProgram("microsocks"); }

MicroSocks::MicroSocks(const std::string& dir) {
  const std::string program = Program();
  if (program.empty()) {
    error_ = "microsocks is not installed (Debian's microsocks)";
    return;
  }
  const std::string output = dir + "/microsocks.log";
  const auto command = [&](int port) {
    return std::vector<std::string>{program, "-i", "127.0.0.1", "-p", std::to_string(port)};
  };
  port_ = StartOnFreePort(child_, command, output);
  if (port_ == 0) error_ = "microsocks did not start listening; see " + output;
}

}  // namespace vxtest
