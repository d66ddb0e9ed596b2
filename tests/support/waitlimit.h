#pragma once
// How long a test waits for what it expects (a thread's end, a window's
// state, a request) before it fails. A wait ends as soon as its event has
// come; the limit only ends a test whose event never comes, so it lies far
// beyond what any wait needs on a loaded machine and inside the ctest
// time-out of a test program (tests/CMakeLists.txt).
namespace vxtest {

constexpr int kWaitLimitMs = 120000;

}  // namespace vxtest
