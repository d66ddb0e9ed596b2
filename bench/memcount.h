#pragma once
// Peak heap use of a stretch of benchmark code, counted by the bench
// program's own operator new/delete while a PeakHeap is alive.
#include <cstddef>

class PeakHeap {
 public:
  PeakHeap();
  ~PeakHeap();
  PeakHeap(const PeakHeap&) = delete;
  PeakHeap& operator=(const PeakHeap&) = delete;
  // Bytes above the level at construction, at the highest point so far.
  size_t Peak() const;
  // Bytes above that level now.
  long long Now() const;
};
