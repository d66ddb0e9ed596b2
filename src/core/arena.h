#pragma once
// Room for many small objects that go together: handed out in order from
// large chunks and given back only all at once. The chunks are asked to be
// backed by huge pages: a store of a hundred thousand objects made page by
// page costs more in first touches of fresh pages than in the objects.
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

 private:
  struct Chunk {
    void* base;
    size_t size;
  };
  void NewChunk(size_t at_least);

  std::vector<Chunk> chunks_;
  char* at_ = nullptr;
  char* end_ = nullptr;
};
