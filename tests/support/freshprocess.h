#pragma once
// Site bases are read once per process. A test that needs a base pointing
// at its own loopback server runs again in a fresh process of the same
// test program when the base was read before.
#include <string>
#include <vector>

namespace vxtest {

// Runs only `test` (a gtest filter) in a new process of this program, with
// the environment variables named in `unset` removed and the "NAME=value"
// entries of `set` added; true when it passed (and ended within minutes).
bool RunAgainFresh(const std::string& test, const std::vector<std::string>& unset,
                   const std::vector<std::string>& set = {});

}  // namespace vxtest
