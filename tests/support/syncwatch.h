#pragma once
// Which files the code under test flushed to disk: while a SyncWatch
// lives, every fsync(2) of the test program notes the path of its file
// (the call itself goes on to the C library).
#include <string>
#include <vector>

namespace vxtest {

class SyncWatch {
 public:
  SyncWatch();
  ~SyncWatch();
  SyncWatch(const SyncWatch&) = delete;
  SyncWatch& operator=(const SyncWatch&) = delete;
  // The paths flushed so far, in order, as the file was named then.
  std::vector<std::string> Paths() const;
};

}  // namespace vxtest
