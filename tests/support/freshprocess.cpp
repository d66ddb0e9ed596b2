/*
 * Re-runs one test in a new process of this same test program, with named environment variables
 * removed and others added, and reports whether it passed. The child is started through
 * /proc/self/exe with a --gtest_filter argument and polled until it exits or five minutes pass.
 */
#include "support/freshprocess.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace vxtest {

bool RunAgainFresh(const std::string& test, const std::vector<std::string>& unset,
                   const std::vector<std::string>& set) {
  std::vector<std::string> envs;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    bool keep = true;
    for (const std::string& name : unset)
      if (entry.rfind(name + "=", 0) == 0) keep = false;
    if (keep) envs.push_back(entry);
  }
  // Entries of `set` are whole "NAME=value" strings, appended after the kept ones.
  envs.insert(envs.end(), set.begin(), set.end());
  std::vector<char*> envp;
  // envp points into envs, which lives until after the spawn.
  for (std::string& s : envs) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string self = "/proc/self/exe";
  std::string filter = "--gtest_filter=" + test;
  char* argv[] = {self.data(), filter.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return false;
  // A process that crashed at its exit can hang in the sanitizer's report:
  // it fails after the limit instead of holding the test program.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  int status = 0;
  pid_t done = 0;
  // Polled every 5 ms without blocking, so the time limit can be checked.
  while ((done = waitpid(pid, &status, WNOHANG)) == 0) {
    if (std::chrono::steady_clock::now() >= limit) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Passing needs a normal exit with status 0; death by a signal or a nonzero exit counts as
  // failure.
  return done == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace vxtest
