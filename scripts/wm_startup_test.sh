#!/usr/bin/env bash
# Runs the frame's start-up test and the settings dialog's tests once more
# under the openbox window manager.
# Bare Xvfb has no window manager, and GTK lays a window out again once a
# manager decorates and places it, so the watch on GTK's log sees there what
# a desktop shows. The test runs once openbox has started and then tells it
# to exit.
#
# Usage: scripts/wm_startup_test.sh BUILD_DIR (a build with the test programs)
#
# It fails when a test failed and also when a suite ran no test: gtest
# passes a filter that matches nothing (a renamed suite), so the count of
# tests that ran in each suite is read from gtest's JSON report.
set -euo pipefail
build="$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)"
program="$build/tests/vorlix_gui_app_tests"
suites="StartUp SettingsDialogTest"
filter="$(printf '%s.*:' $suites)"
if [ ! -x "$program" ]; then
  echo "No start-up test program at $program." >&2
  exit 1
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
xvfb-run -a -s "-screen 0 1280x1024x24" openbox --sm-disable --startup \
  "sh -c 'cd \"$build\" && timeout 600 \"$program\" --gtest_filter=\"$filter\" --gtest_output=json:\"$work/report.json\"; echo \$? >\"$work/rc\"; openbox --exit'"
if [ ! -s "$work/rc" ]; then
  echo "The start-up test did not run under a window manager (openbox did not start it)." >&2
  exit 1
fi
if [ "$(cat "$work/rc")" != 0 ]; then
  echo "The start-up test failed under a window manager." >&2
  exit 1
fi
# Tests that ran to their end; a skipped test did not show the frame.
ran="$(python3 - "$work/report.json" $suites <<'PY'
import json, sys
try:
    with open(sys.argv[1], encoding="utf-8") as f:
        report = json.load(f)
except (OSError, ValueError):
    print(0)
    sys.exit()
# The fewest tests that ran to their end in one of the suites asked for.
print(min(sum(1 for suite in report.get("testsuites", []) if suite.get("name") == name
              for test in suite.get("testsuite", [])
              if test.get("status") == "RUN" and test.get("result", "COMPLETED") == "COMPLETED")
          for name in sys.argv[2:]))
PY
)"
if [ "$ran" -lt 1 ]; then
  echo "A suite ran no test under a window manager (filter $filter)." >&2
  exit 1
fi
echo "The start-up and settings dialog tests passed under a window manager."
