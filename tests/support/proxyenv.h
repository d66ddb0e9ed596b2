#pragma once
// libcurl takes its proxy from the environment, and a run reads it when its
// params are made: a test sets it around its own fetches only, and lifts
// the no_proxy every test process sets, or sets its own.
#include <stdlib.h>

#include <string>

#include "net/downloadparams.h"

namespace vxtest {

class ProxyEnvironment {
 public:
  // With `params`, their run reads its proxy again once the variable is
  // set, and again once it is lifted.
  ProxyEnvironment(const char* variable, const std::string& proxyUrl, const std::string& noproxy = std::string(),
                   vxDownloadParams* params = nullptr)
      : variable_(variable), params_(params) {
    if (const char* saved = getenv("no_proxy")) saved_noproxy_ = saved;
    unsetenv("no_proxy");
    if (!noproxy.empty()) setenv("no_proxy", noproxy.c_str(), 1);
    setenv(variable_, proxyUrl.c_str(), 1);
    Reread();
  }
  ~ProxyEnvironment() {
    unsetenv(variable_);
    unsetenv("no_proxy");
    if (!saved_noproxy_.empty()) setenv("no_proxy", saved_noproxy_.c_str(), 1);
    Reread();
  }
  ProxyEnvironment(const ProxyEnvironment&) = delete;
  ProxyEnvironment& operator=(const ProxyEnvironment&) = delete;

 private:
  void Reread() {
    if (params_) params_->proxies = vxDown::ProxyChoice::FromEnvironment();
  }

  const char* variable_;
  vxDownloadParams* params_;
  std::string saved_noproxy_;
};

}  // namespace vxtest
