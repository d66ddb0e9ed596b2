#pragma once
// Process-wide set-up shared by the test mains: offline, fixed locale and
// time zone, wx assertions turned into test failures, the wx log kept in
// memory (support/testlog.h).
namespace vxtest {
void PrepareTestProcess();
// For a test main after its tests: waits (bounded) until the thread library
// is done with every worker, as wx clean-up, static destructors and the
// sanitizers' exit checks need; false, with a note, on time-out.
bool WorkersGoneAfterTests();
}
