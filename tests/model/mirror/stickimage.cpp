#include "stickimage.h"

#include <fcntl.h>
#include <stdio.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <vector>

#include "support/guiwait.h"

extern char** environ;

namespace fs = std::filesystem;

namespace vxtest {

namespace {

constexpr long kFuseMagic = 0x65735546;

// The tool's full path, from PATH or the system's own folders; empty where
// it is not installed.
std::string Tool(const std::string& name) {
  const char* path = ::getenv("PATH");
  std::istringstream dirs(std::string(path ? path : "") + ":/usr/sbin:/sbin:/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
  return std::string();
}

// Starts the tool `args[0]` (a full path) with no input or output: its
// process id, or -1.
pid_t Start(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&quiet, 1, 2);
  pid_t pid = -1;
  const int err = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  return err == 0 ? pid : -1;
}

// Whether the process ended well.
bool Ended(pid_t pid) {
  int status = 0;
  return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool Run(const std::vector<std::string>& args) { return Ended(Start(args)); }

// The tools each kind needs: making, then mounting.
std::vector<std::string> ToolsOf(StickImage::Kind kind) {
  switch (kind) {
    case StickImage::Kind::ext4:
      return {"mkfs.ext4", "mount", "umount"};
    case StickImage::Kind::ext4fuse:
      return {"mkfs.ext4", "fuse2fs", "umount"};
    case StickImage::Kind::exfat:
      return {"mkfs.exfat", "mount.exfat-fuse", "mount", "umount"};
    case StickImage::Kind::fat32:
      return {"mkfs.fat", "fusefat", "umount"};
  }
  return {};
}

}  // namespace

StickImage::StickImage(Kind kind) : kind_(kind) {}

std::unique_ptr<StickImage> StickImage::Make(Kind kind, std::string& missing) {
  if (::geteuid() != 0) {
    missing = "root, to mount an image";
    return nullptr;
  }
  if (kind != Kind::ext4 && ::access("/dev/fuse", R_OK | W_OK) != 0) missing = "/dev/fuse, to mount through FUSE";
  for (const std::string& tool : ToolsOf(kind))
    if (Tool(tool).empty()) missing += (missing.empty() ? "" : ", ") + tool;
  if (!missing.empty()) return nullptr;
  std::unique_ptr<StickImage> stick(new StickImage(kind));
  const std::string name = kind == Kind::ext4       ? "ext4"
                           : kind == Kind::ext4fuse ? "ext4fuse"
                           : kind == Kind::exfat    ? "exfat"
                                                    : "fat32";
  stick->image_ = fs::absolute(name + ".img").string();
  stick->mount_ = fs::absolute(name + "-stick").string();
  fs::create_directory(stick->mount_);
  // Small, yet FAT32 needs 65525 clusters.
  const off_t size = (kind == Kind::fat32 ? 40 : 16) << 20;
  const int image = ::open(stick->image_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const bool sized = image >= 0 && ::ftruncate(image, size) == 0;
  if (image >= 0) ::close(image);
  bool made = false;
  switch (kind) {
    case Kind::ext4:
    case Kind::ext4fuse:
      made = sized && Run({Tool("mkfs.ext4"), "-q", "-F", stick->image_});
      break;
    case Kind::exfat:
      made = sized && Run({Tool("mkfs.exfat"), stick->image_});
      break;
    case Kind::fat32:
      made = sized && Run({Tool("mkfs.fat"), "-F", "32", stick->image_});
      break;
  }
  if (!made || !stick->Mount(false)) {
    missing = "a mount of the " + name + " image";
    return nullptr;
  }
  return stick;
}

StickImage::~StickImage() {
  Unmount();
  std::error_code ec;
  fs::remove(mount_, ec);
  fs::remove(image_, ec);
}

bool StickImage::Remount(bool readonly) {
  Unmount();
  return Mount(readonly);
}

bool StickImage::Mount(bool readonly) {
  switch (kind_) {
    case Kind::ext4:
      mounted_ = Run({Tool("mount"), "-o", readonly ? "loop,ro" : "loop", image_, mount_});
      return mounted_;
    case Kind::exfat:
      mounted_ = Run({Tool("mount"), "-t", "exfat-fuse", "-o", readonly ? "loop,ro" : "loop", image_, mount_});
      return mounted_;
    case Kind::ext4fuse:
      // A file removed before the kernel has told fuse2fs it was closed
      // (a probe file) is kept as .fuse_hidden* until then, or for good
      // when the stick is unmounted first; hard_remove removes it at once.
      return MountFuse({Tool("fuse2fs"), image_, mount_, "-f", "-o", readonly ? "ro" : "rw,hard_remove"});
    case Kind::fat32:
      break;
  }
  return MountFusefat(image_, readonly ? "ro" : "rw+");
}

bool StickImage::RemountWriteProtected() {
  Unmount();
  const std::string losetup = Tool("losetup");
  FILE* out = kind_ == Kind::fat32 && !losetup.empty()
                  ? ::popen((losetup + " -r -f --show '" + image_ + "' 2>/dev/null").c_str(), "r")
                  : nullptr;
  char line[256] = "";
  if (out) {
    if (!::fgets(line, sizeof line, out)) line[0] = '\0';
    ::pclose(out);
  }
  loop_ = line;
  while (!loop_.empty() && (loop_.back() == '\n' || loop_.back() == ' ')) loop_.pop_back();
  return !loop_.empty() && MountFusefat(loop_, "rw+");
}

bool StickImage::UnmountLazily() {
  if (!mounted_ || !Run({Tool("umount"), "-l", mount_})) return false;
  mounted_ = false;
  lazy_ = true;
  return true;
}

bool StickImage::MountFusefat(const std::string& device, const std::string& options) {
  return MountFuse({Tool("fusefat"), "-f", "-o", options, device, mount_});
}

bool StickImage::MountFuse(const std::vector<std::string>& args) {
  daemon_ = Start(args);
  // Mounted, or the daemon gave up: a slow mount on a loaded machine is
  // still a mount.
  bool gaveup = false;
  mounted_ = daemon_ > 0 && WaitFor([this, &gaveup] {
               struct statfs st;
               if (::statfs(mount_.c_str(), &st) == 0 && st.f_type == kFuseMagic) return true;
               int status = 0;
               gaveup = ::waitpid(daemon_, &status, WNOHANG) == daemon_;
               return gaveup;
             }) && !gaveup;
  if (gaveup) daemon_ = -1;
  return mounted_;
}

void StickImage::Unmount() {
  if (mounted_) Run({Tool("umount"), mount_});
  mounted_ = false;
  if (daemon_ > 0) {
    // It ends once the unmount is through; one that does not is ended.
    int status = 0;
    if (!WaitFor([this, &status] { return ::waitpid(daemon_, &status, WNOHANG) == daemon_; }, 10000)) {
      ::kill(daemon_, SIGTERM);
      ::waitpid(daemon_, &status, 0);
    }
    daemon_ = -1;
  }
  if (!loop_.empty()) Run({Tool("losetup"), "-d", loop_});
  loop_.clear();
  // A stick let go lazily is written out once its last file is closed: a
  // loop device of its own (ext4, and exFAT's daemon, which is not ours)
  // is freed only then.
  if (lazy_) WaitFor([this] { return !OnALoopDevice(); });
  lazy_ = false;
}

bool StickImage::OnALoopDevice() const {
  FILE* out = ::popen((Tool("losetup") + " -j '" + image_ + "' 2>/dev/null").c_str(), "r");
  if (!out) return false;
  char line[256] = "";
  const bool listed = ::fgets(line, sizeof line, out) != nullptr;
  ::pclose(out);
  return listed;
}

}  // namespace vxtest
