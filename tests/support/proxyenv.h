#pragma once
// libcurl takes its proxy from the environment: a test sets it around its
// own fetches only, and lifts the no_proxy every test process sets.
#include <stdlib.h>

#include <string>

namespace vxtest {

class ProxyEnvironment {
 public:
  ProxyEnvironment(const char* variable, const std::string& proxyUrl) : variable_(variable) {
    if (const char* noproxy = getenv("no_proxy")) saved_noproxy_ = noproxy;
    unsetenv("no_proxy");
    setenv(variable_, proxyUrl.c_str(), 1);
  }
  ~ProxyEnvironment() {
    unsetenv(variable_);
    if (!saved_noproxy_.empty()) setenv("no_proxy", saved_noproxy_.c_str(), 1);
  }
  ProxyEnvironment(const ProxyEnvironment&) = delete;
  ProxyEnvironment& operator=(const ProxyEnvironment&) = delete;

 private:
  const char* variable_;
  std::string saved_noproxy_;
};

}  // namespace vxtest
