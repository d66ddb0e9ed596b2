#pragma once
// Writing a file through its descriptor, for the safe file writer and the
// directory mirror: both build a file beside its place and rename it over.
#include <cstddef>
#include <functional>
#include <string>

// A new, unused, hidden file in the folder of `path`, open for writing,
// with the mode a new file gets (0666 less the umask): its descriptor,
// with its path in `temp`; -1 with errno set. The one place temporary
// names are made, so that a crash's leftover is always recognisable.
int vxMakeTempBeside(const std::string& path, std::string& temp);
// The same for a new, empty directory (0777 less the umask): true with its
// path in `temp`; false with errno set.
bool vxMakeTempDirBeside(const std::string& path, std::string& temp);
// The same for an entry that `make` (0 or the error number) makes under
// each name tried. A non-empty `tail` ends the name (cut to fit a name's
// 255 bytes): a folder that refuses those characters refuses them here.
// A file system that fails halfway (fusefat when full) may leave the entry
// behind: `unmake` removes what a failed `make` left under its name.
bool vxMakeTempEntry(const std::string& path, const std::string& tail,
                     const std::function<int(const std::string& name)>& make,
                     const std::function<void(const std::string& name)>& unmake, std::string& temp);
// Writes every byte to fd; false with errno set.
bool vxWriteAll(int fd, const char* data, size_t size);
// Flushes fd to the disk and closes it: a file renamed over another is
// flushed first, so a crash never leaves an empty or torn file in place.
// False with errno set; fd is closed either way.
bool vxFlushAndClose(int fd);
