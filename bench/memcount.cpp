/*
 * Routes the bench program's operator new and delete through malloc and free. While a PeakHeap is
 * alive, each block's usable size is added to or taken from a running total, and the peak is
 * raised to match. The constructor zeroes both totals before it turns counting on.
 */
#include "memcount.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> counting{false};
std::atomic<long long> current{0};
std::atomic<long long> peak{0};

void* Take(size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  if (counting.load(std::memory_order_relaxed)) {
    // The count is malloc_usable_size, so a block counts at the size the allocator gave, not the
    // size asked for.
    const long long now = current.fetch_add(static_cast<long long>(malloc_usable_size(p))) +
                          static_cast<long long>(malloc_usable_size(p));
    long long top = peak.load(std::memory_order_relaxed);
    while (now > top && !peak.compare_exchange_weak(top, now)) {
    }
  }
  return p;
}

void Give(void* p) {
  if (!p) return;
  // A block taken before counting began still lowers the total here, so Now() can go negative.
  if (counting.load(std::memory_order_relaxed))
    current.fetch_sub(static_cast<long long>(malloc_usable_size(p)));
  std::free(p);
}

}  // namespace

void* operator new(size_t size) { return Take(size); }
void* operator new[](size_t size) { return Take(size); }
void operator delete(void* p) noexcept { Give(p); }
void operator delete[](void* p) noexcept { Give(p); }
void operator delete(void* p, size_t) noexcept { Give(p); }
void operator delete[](void* p, size_t) noexcept { Give(p); }

PeakHeap::PeakHeap() {
  current = 0;
  peak = 0;
  counting = true;
}

PeakHeap::~PeakHeap() { counting = false; }

size_t PeakHeap::Peak() const { return peak > 0 ? static_cast<size_t>(peak.load()) : 0; }

long long PeakHeap::Now() const { return current.load(); }
