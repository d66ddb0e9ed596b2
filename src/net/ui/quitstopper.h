#pragma once
// A tool window with a run of its own that Quit stops and waits for.
#include <functional>
#include <utility>

class vxQuitStopper {
 public:
  virtual ~vxQuitStopper() = default;
  // Stops a run in progress; `on_exit` gets the window id once the run's
  // thread has exited. False, and nothing kept, without a run.
  virtual bool StopForQuit(std::function<void(int)> on_exit) = 0;

 protected:
  void KeepExitHook(std::function<void(int)> hook) { exithook_ = std::move(hook); }
  // Calls the kept hook once with the window id; false when none was kept.
  bool RunExitHook(int id) {
    if (!exithook_) return false;
    std::function<void(int)> hook = std::move(exithook_);
    exithook_ = nullptr;
    hook(id);
    return true;
  }

 private:
  std::function<void(int)> exithook_;
};
