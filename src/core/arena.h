#pragma once
// Room for many small objects that go together: handed out in order from
// large chunks and given back only all at once. The chunks are asked to be
// backed by huge pages: a store of a hundred thousand objects made page by
// page costs more in first touches of fresh pages than in the objects.
//
// Under AddressSanitizer what is not handed out, what is released and what
// a Clear gave back is poisoned, so that a use of it is seen; the chunks a
// Clear gave back are then kept (poisoned) until the arena ends, so that
// they are not mapped anew under a stale pointer.
#include <cstddef>
#include <vector>

class vxArena {
 public:
  vxArena() = default;
  ~vxArena();
  vxArena(const vxArena&) = delete;
  vxArena& operator=(const vxArena&) = delete;

  // n bytes aligned to `align` (a power of two), valid until Clear or the
  // arena's end; throws std::bad_alloc when no memory is left.
  void* Allocate(size_t n, size_t align);
  // Gives every chunk back: nothing handed out may be used after.
  void Clear();
  // The n bytes at p, handed out by an arena, are used no more: their
  // room stays with the arena.
  static void Release(void* p, size_t n);

 private:
  struct Chunk {
    void* base;
    size_t size;
  };
  void NewChunk(size_t at_least);
  static void Unmap(std::vector<Chunk>& chunks);

  std::vector<Chunk> chunks_;
  std::vector<Chunk> cleared_;  // only under the sanitizer
  char* at_ = nullptr;
  char* end_ = nullptr;
};
