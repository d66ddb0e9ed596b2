// The FFN base URL: the public host, or VORLIX_FFN_BASE read once at start.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "sites/ffn/ffncatholder.h"
#include "sites/ffn/ffnhost.h"

extern char** environ;

namespace {

const char* const kOverride = "http://127.0.0.1:9/";

TEST(FFNHost, BaseFollowsTheEnvironment) {
  const char* env = std::getenv("VORLIX_FFN_BASE");
  if (env != nullptr && std::string(env) == kOverride) {
    // The child run below: every URL the catalogue builds starts there.
    EXPECT_EQ(ffnsite::FFNBase(), "http://127.0.0.1:9");
    vxFFN_CatHolder holder;
    ASSERT_TRUE(holder.NextIndex());
    EXPECT_EQ(holder.GetUrl_atIndex(), "http://127.0.0.1:9/anime/");
    return;
  }
  if (env == nullptr) {
    EXPECT_EQ(ffnsite::FFNBase(), "https://" + ffnsite::FFN_HOST);
  }
  // The value is read once per process, so the override is checked in a
  // fresh run of this test.
  std::vector<std::string> envs;
  for (char** e = environ; *e != nullptr; ++e)
    if (std::string(*e).rfind("VORLIX_FFN_BASE=", 0) != 0) envs.push_back(*e);
  envs.push_back(std::string("VORLIX_FFN_BASE=") + kOverride);
  std::vector<char*> envp;
  for (std::string& s : envs) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string self = "/proc/self/exe";
  std::string filter = "--gtest_filter=FFNHost.BaseFollowsTheEnvironment";
  char* argv[] = {self.data(), filter.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
