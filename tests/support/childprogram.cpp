#include "support/childprogram.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/guiwait.h"
#include "support/loopbackports.h"
#include "support/tempdir.h"

namespace vxtest {

namespace {

// How many free ports are tried, each taken by another process first,
// before the wait is given up.
constexpr int kPortAttempts = 20;

}  // namespace

std::string FindProgram(const std::string& name) {
  for (const char* folder : {"/usr/bin/", "/usr/sbin/", "/usr/local/bin/", "/usr/local/sbin/"}) {
    const std::string path = folder + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return std::string();
}

bool ChildProgram::Start(const std::vector<std::string>& command, const std::string& output) {
  End();
  // All the child does before exec is async-signal-safe: what it needs
  // is made here.
  std::vector<char*> arguments;
  for (const std::string& word : command) arguments.push_back(const_cast<char*>(word.c_str()));
  arguments.push_back(nullptr);
  const int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int out = output.empty() ? -1 : open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (input < 0 || (!output.empty() && out < 0)) {
    if (input >= 0) close(input);
    return false;
  }
  pid_ = fork();
  if (pid_ == 0) {
    setpgid(0, 0);
    dup2(input, 0);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
    }
    // No socket of the test's (a port it closed) lives on in the child.
    close_range(3, ~0U, 0);
    execv(arguments[0], arguments.data());
    _exit(127);
  }
  close(input);
  if (out >= 0) close(out);
  if (pid_ < 0) return false;
  // Also here: the group is the child's before either signals it.
  setpgid(pid_, pid_);
  return true;
}

bool ChildProgram::Running() {
  if (pid_ <= 0) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  pid_ = -1;
  return false;
}

bool ChildProgram::AwaitReady(const std::function<bool()>& ready) {
  bool isReady = false;
  WaitFor([&] {
    isReady = ready();
    return isReady || !Running();
  });
  return isReady;
}

int ChildProgram::Finish() {
  if (pid_ <= 0) return -1;
  int status = 0;
  const pid_t ended = waitpid(pid_, &status, 0);
  pid_ = -1;
  return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ChildProgram::End() {
  if (pid_ <= 0) return;
  kill(-pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

bool RunProgram(const std::vector<std::string>& command, const std::string& output) {
  ChildProgram child;
  return child.Start(command, output) && child.Finish() == 0;
}

int StartOnFreePort(ChildProgram& child, const std::function<std::vector<std::string>(int)>& command,
                    const std::string& output) {
  for (int attempt = 0; attempt < kPortAttempts; ++attempt) {
    const int port = FreePort();
    if (port == 0 || !child.Start(command(port), output)) return 0;
    if (child.AwaitReady([port] { return TakesConnections(port); })) return port;
    // Alive but never listening, or ended for another reason than a port
    // taken first (each says so in these words).
    if (child.Running() || ReadFileBytes(output).find("Address already in use") == std::string::npos) {
      child.End();
      return 0;
    }
  }
  return 0;
}

}  // namespace vxtest
