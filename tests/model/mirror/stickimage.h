#pragma once
// Sticks for the stick tests: a small image of one file system, made in
// the working directory and mounted below it as a user's stick would be,
// unmounted when the object goes. Making one needs root, loop devices and
// FUSE (/dev/fuse), and the file system's tools: e2fsprogs for ext4,
// fuse2fs for ext4 through FUSE, exfatprogs and exfat-fuse for exFAT,
// dosfstools and fusefat for FAT32.
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace vxtest {

class StickImage {
 public:
  enum class Kind { ext4, ext4fuse, exfat, fat32 };

  // Null, with what is missing in `missing`, where no such stick can be
  // made here.
  static std::unique_ptr<StickImage> Make(Kind kind, std::string& missing);
  ~StickImage();
  StickImage(const StickImage&) = delete;
  StickImage& operator=(const StickImage&) = delete;

  // Where it is mounted.
  const std::string& Path() const { return mount_; }
  // Mounted again, read-only or writable; false when that fails.
  bool Remount(bool readonly);
  // FAT32 only: mounted again writable through fusefat on a device that
  // refuses every write, as a card with its write-protect switch on; false
  // elsewhere or when that fails.
  bool RemountWriteProtected();
  // Unmounted lazily (umount -l), as a stick pulled while a file on it is
  // open: the mount point is an empty folder at once, and the stick keeps
  // what is still written to it until its last file is closed. Remount
  // mounts it again once it has been let go; false when the unmount fails.
  bool UnmountLazily();

 private:
  explicit StickImage(Kind kind);
  bool Mount(bool readonly);
  bool MountFusefat(const std::string& device, const std::string& options);
  // Starts the FUSE daemon `args` in the foreground and waits for its mount.
  bool MountFuse(const std::vector<std::string>& args);
  void Unmount();
  // Whether a loop device still holds the image.
  bool OnALoopDevice() const;

  Kind kind_;
  std::string image_;
  std::string mount_;
  bool mounted_ = false;
  // fusefat and fuse2fs run in the foreground as our child, so that their
  // unmount is complete, the image written, when they have ended.
  pid_t daemon_ = -1;
  // The read-only loop device of a write-protected mount.
  std::string loop_;
  // Unmounted lazily, not yet let go for certain.
  bool lazy_ = false;
};

}  // namespace vxtest
