#include "support/freshprocess.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace vxtest {

bool RunAgainFresh(const std::string& test, const std::vector<std::string>& unset) {
  std::vector<std::string> envs;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    bool keep = true;
    for (const std::string& name : unset)
      if (entry.rfind(name + "=", 0) == 0) keep = false;
    if (keep) envs.push_back(entry);
  }
  std::vector<char*> envp;
  for (std::string& s : envs) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string self = "/proc/self/exe";
  std::string filter = "--gtest_filter=" + test;
  char* argv[] = {self.data(), filter.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace vxtest
