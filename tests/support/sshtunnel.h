#pragma once
// A real `ssh -D` tunnel of the test's own: an OpenSSH server on a free
// loopback port with its own host key, its own config and the test's own
// user key, all in the test's folder, and an `ssh -N -D` client of it
// whose dynamic forwarding is a SOCKS proxy (4, 4a and 5) on another free
// loopback port; both children of the test, ended with it. Where the
// server cannot open a channel (a closed port, a name that does not
// resolve) the client closes the SOCKS connection without a reply, and it
// holds the reply while the server dials.
#include <string>

#include "support/childprogram.h"

namespace vxtest {

class SshTunnel {
 public:
  // Why it cannot be made here ("sshd is not installed"); empty where it
  // can. The set-up never installs the server: its package starts the
  // system's SSH service.
  static std::string Missing();

  // `dir`: a folder of the test's own, for the keys, the config and the
  // programs' output.
  explicit SshTunnel(const std::string& dir);

  // The SOCKS port takes connections; else why not.
  bool Running() const { return error_.empty(); }
  const std::string& Error() const { return error_; }
  int Port() const { return port_; }
  std::string Name() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  // Makes the server's host key and the user's key with its authorized
  // copy; false when it could not.
  bool MakeKeys();

  std::string dir_;
  // The client ends first (members end in reverse order), then the server.
  ChildProgram sshd_;
  ChildProgram ssh_;
  int port_ = 0;
  std::string error_;
};

}  // namespace vxtest
