#pragma once
// The program's entity table for parser tests (the test must run in a
// temporary working directory, where the data file is copied).
namespace vxtest {

void LoadEntityTable();

}  // namespace vxtest
