#include "support/sshtunnel.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

namespace vxtest {

std::string SshTunnel::Missing() {
  for (const char* program : {"sshd", "ssh", "ssh-keygen"})
    if (FindProgram(program).empty()) return std::string(program) + " is not installed";
  return std::string();
}

SshTunnel::SshTunnel(const std::string& dir) : dir_(dir) {
  error_ = Missing();
  if (!error_.empty()) return;
  const passwd* user = getpwuid(geteuid());
  if (!user) {
    error_ = "the test's user has no name";
    return;
  }
  // The client logs in as the test's own user, so no other account is needed.
  const std::string login = std::string(user->pw_name) + "@127.0.0.1";
  // sshd started by root checks for its privilege separation folder,
  // which Debian's package makes only where its service starts.
  if (geteuid() == 0 && mkdir("/run/sshd", 0755) != 0 && errno != EEXIST) {
    error_ = "cannot make /run/sshd";
    return;
  }
  if (!MakeKeys()) {
    error_ = "ssh-keygen could not make the keys; see " + dir_ + "/ssh-keygen.log";
    return;
  }
  const std::string config = dir_ + "/sshd_config";
  const int serverPort = StartOnFreePort(
      sshd_,
      [&](int port) {
        // The config is written with the port this call is given, since it names where sshd
        // listens.
        std::ofstream out(config);
        out << "Port " << port << "\nListenAddress 127.0.0.1\nHostKey " << dir_ << "/host_key\n"
            << "AuthorizedKeysFile " << dir_ << "/authorized_keys\nPidFile " << dir_ << "/sshd.pid\n"
            << "StrictModes no\nUsePAM no\nPasswordAuthentication no\nKbdInteractiveAuthentication no\n"
            << "PubkeyAuthentication yes\nPermitRootLogin prohibit-password\nAllowTcpForwarding yes\n";
        // In the foreground (-D), its log on its output (-e).
        return std::vector<std::string>{FindProgram("sshd"), "-D", "-e", "-f", config};
      },
      dir_ + "/sshd.log");
  // A result of 0 means sshd never listened, and the client is not started.
  if (serverPort == 0) {
    error_ = "sshd did not start listening; see " + dir_ + "/sshd.log";
    return;
  }
  port_ = StartOnFreePort(
      ssh_,
      [&](int port) {
        // No config or known hosts of the user's or the system's: the
        // server is the test's own.
        return std::vector<std::string>{FindProgram("ssh"),
                                        "-F", "/dev/null",
                                        "-N", "-D", "127.0.0.1:" + std::to_string(port),
                                        "-p", std::to_string(serverPort),
                                        "-i", dir_ + "/user_key",
                                        "-o", "IdentitiesOnly=yes",
                                        "-o", "BatchMode=yes",
                                        "-o", "StrictHostKeyChecking=no",
                                        "-o", "UserKnownHostsFile=/dev/null",
                                        "-o", "GlobalKnownHostsFile=/dev/null",
                                        "-o", "ExitOnForwardFailure=yes",
                                        "-o", "LogLevel=ERROR",
                                        login};
      },
      dir_ + "/ssh.log");
  if (port_ == 0) error_ = "ssh -D did not open its SOCKS port; see " + dir_ + "/ssh.log and " + dir_ + "/sshd.log";
}

bool SshTunnel::MakeKeys() {
  const std::string keygen = FindProgram("ssh-keygen");
  for (const char* key : {"/host_key", "/user_key"}) {
    // An empty passphrase lets BatchMode ssh and sshd use the keys unattended.
    if (!RunProgram({keygen, "-q", "-t", "ed25519", "-N", "", "-f", dir_ + key}, dir_ + "/ssh-keygen.log"))
      return false;
  }
  std::ifstream in(dir_ + "/user_key.pub");
  std::ostringstream key;
  key << in.rdbuf();
  std::ofstream out(dir_ + "/authorized_keys");
  out << key.str();
  // True only when the public key was read and is not empty and the authorized keys file was
  // written.
  return in && out && !key.str().empty();
}

}  // namespace vxtest
