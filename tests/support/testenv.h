#pragma once
// Process-wide set-up shared by the test mains: offline, fixed locale and
// time zone, wx assertions turned into test failures, the wx log kept in
// memory (support/testlog.h).
namespace vxtest {
void PrepareTestProcess();
}
