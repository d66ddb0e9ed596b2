#pragma once
// Writing a file through its descriptor, for the safe file writer and the
// directory mirror: both build a file beside its place and rename it over.
#include <cstddef>

// Writes every byte to fd; false with errno set.
bool vxWriteAll(int fd, const char* data, size_t size);
// Flushes fd to the disk and closes it: a file renamed over another is
// flushed first, so a crash never leaves an empty or torn file in place.
// False with errno set; fd is closed either way.
bool vxFlushAndClose(int fd);
