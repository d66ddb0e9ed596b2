#pragma once
// Real programs a test starts as its own children (a proxy, an SSH server
// and its client): found where Debian installs them, started on a free
// loopback port, waited for until they take connections there, and ended
// with the test. Nothing of the system's set-up is used.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace vxtest {

// The path of an installed program; empty where it is missing.
std::string FindProgram(const std::string& name);

// One program as a child of the test, in a process group of its own so
// that what it forks ends with it.
class ChildProgram {
 public:
  ChildProgram() = default;
  ~ChildProgram() { End(); }
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  // Starts `command` (the program's path first) with no input; its output
  // goes to the file `output`, or to the test's own where that is empty.
  // False when it could not be started. A child started before is ended.
  bool Start(const std::vector<std::string>& command, const std::string& output = std::string());
  // It was started and has not ended.
  bool Running();
  // Waits until `ready` holds; false when the child ended first or the
  // wait limit came.
  bool AwaitReady(const std::function<bool()>& ready);
  // Waits for its end; its exit status, or -1 where it was not started or
  // did not exit by itself.
  int Finish();
  // Ends it (and its process group) and waits for it.
  void End();

 private:
  pid_t pid_ = -1;
};

// Runs `command` to its end; true when it exited with 0.
bool RunProgram(const std::vector<std::string>& command, const std::string& output = std::string());

// Starts `child` with `command(port)` on a free loopback port, its output
// in the file `output`, and waits until the port takes connections;
// another port is tried while the child ends at its start because
// another process took the port first. The port; 0 where the child ended
// for another reason or never took a connection within the wait limit.
int StartOnFreePort(ChildProgram& child, const std::function<std::vector<std::string>(int)>& command,
                    const std::string& output);

}  // namespace vxtest
