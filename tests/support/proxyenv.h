#pragma once
// libcurl takes its proxy from the environment: a test sets it around its
// own fetches only, and lifts the no_proxy every test process sets, or
// sets its own.
#include <stdlib.h>

#include <string>

namespace vxtest {

class ProxyEnvironment {
 public:
  ProxyEnvironment(const char* variable, const std::string& proxyUrl, const std::string& noproxy = std::string())
      : variable_(variable) {
    if (const char* saved = getenv("no_proxy")) saved_noproxy_ = saved;
    unsetenv("no_proxy");
    if (!noproxy.empty()) setenv("no_proxy", noproxy.c_str(), 1);
    setenv(variable_, proxyUrl.c_str(), 1);
  }
  ~ProxyEnvironment() {
    unsetenv(variable_);
    unsetenv("no_proxy");
    if (!saved_noproxy_.empty()) setenv("no_proxy", saved_noproxy_.c_str(), 1);
  }
  ProxyEnvironment(const ProxyEnvironment&) = delete;
  ProxyEnvironment& operator=(const ProxyEnvironment&) = delete;

 private:
  const char* variable_;
  std::string saved_noproxy_;
};

}  // namespace vxtest
