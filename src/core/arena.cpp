#include "core/arena.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/asan_interface.h>
#endif

namespace {

// The huge page size of x86-64 and arm64 with 4 KiB pages.
constexpr size_t kChunk = size_t(2) << 20;

uintptr_t AlignUp(uintptr_t value, size_t align) { return (value + align - 1) & ~(uintptr_t(align) - 1); }

#ifdef __SANITIZE_ADDRESS__
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

void Poison(void* p, size_t n) {
#ifdef __SANITIZE_ADDRESS__
  ASAN_POISON_MEMORY_REGION(p, n);
#else
  (void)p;
  (void)n;
#endif
}

void Unpoison(void* p, size_t n) {
#ifdef __SANITIZE_ADDRESS__
  ASAN_UNPOISON_MEMORY_REGION(p, n);
#else
  (void)p;
  (void)n;
#endif
}

}  // namespace

vxArena::~vxArena() {
  Unmap(chunks_);
  Unmap(cleared_);
}

void vxArena::Unmap(std::vector<Chunk>& chunks) {
  for (const Chunk& chunk : chunks) {
    // Whatever is mapped here next starts unpoisoned.
    Unpoison(chunk.base, chunk.size);
    munmap(chunk.base, chunk.size);
  }
  chunks.clear();
}

void vxArena::Clear() {
  if (kSanitized) {
    for (const Chunk& chunk : chunks_) Poison(chunk.base, chunk.size);
    cleared_.insert(cleared_.end(), chunks_.begin(), chunks_.end());
    chunks_.clear();
  } else {
    Unmap(chunks_);
  }
  at_ = end_ = nullptr;
}

void vxArena::Release(void* p, size_t n) { Poison(p, n); }

void vxArena::NewChunk(size_t at_least) {
  const size_t size = AlignUp(at_least, kChunk);
  // Mapped a chunk larger, so that a chunk-aligned piece can be kept: only
  // an aligned range can become huge pages.
  void* mapped = mmap(nullptr, size + kChunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
  const uintptr_t base = AlignUp(start, kChunk);
  if (base > start) munmap(mapped, base - start);
  if (base + size < start + size + kChunk) munmap(reinterpret_cast<void*>(base + size), start + kChunk - base);
  // Only a wish: without huge pages the chunk works as well, page by page.
  madvise(reinterpret_cast<void*>(base), size, MADV_HUGEPAGE);
  chunks_.push_back({reinterpret_cast<void*>(base), size});
  at_ = reinterpret_cast<char*>(base);
  end_ = at_ + size;
  Poison(at_, size);  // until handed out
}

void* vxArena::Allocate(size_t n, size_t align) {
  uintptr_t at = AlignUp(reinterpret_cast<uintptr_t>(at_), align);
  if (at_ == nullptr || at + n > reinterpret_cast<uintptr_t>(end_)) {
    NewChunk(n + align);
    at = AlignUp(reinterpret_cast<uintptr_t>(at_), align);
  }
  at_ = reinterpret_cast<char*>(at + n);
  Unpoison(reinterpret_cast<void*>(at), n);
  return reinterpret_cast<void*>(at);
}
