#pragma once
// The C library's locale of one test, the test process's own restored
// afterwards.
#include <clocale>
#include <string>

namespace vxtest {

class ScopedLocale {
 public:
  explicit ScopedLocale(const char* name) : saved_(std::setlocale(LC_ALL, nullptr)) {
    ok_ = std::setlocale(LC_ALL, name) != nullptr;
  }
  ~ScopedLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;

  // The locale is there and set.
  bool Ok() const { return ok_; }

 private:
  std::string saved_;
  bool ok_ = false;
};

}  // namespace vxtest
