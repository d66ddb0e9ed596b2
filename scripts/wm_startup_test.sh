#!/usr/bin/env bash
# Runs the frame's start-up test, the settings dialog's tests, the fic
# download dialogs' tests, the Update Fics tab's, and the layout tests of the
# saved-results tab and of the FFN and AO3 search tabs once more under the
# openbox window manager.
# Bare Xvfb has no window manager, and GTK lays a window out again once a
# manager decorates and places it, so the watch on GTK's log and the tests
# of what labels show see there what a desktop shows. Each program runs
# once openbox has started and then tells it to exit.
#
# Usage: scripts/wm_startup_test.sh BUILD_DIR (a build with the test programs)
#
# It fails when a test failed and also when a suite ran no test: gtest
# passes a filter that matches nothing (a renamed suite), so the count of
# tests that ran in each suite is read from gtest's JSON report.
set -euo pipefail
build="$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)"
# Each line: a test program under tests/, then its suites.
runs="vorlix_gui_app_tests StartUp SettingsDialogTest
vorlix_gui_fics_tests FicDialogTest FicWindowLayoutTest FicUpdateTabTest
vorlix_gui_ffnupdate_tests UpdateTabLayoutTest
vorlix_gui_tabs_tests SearchTabLayoutTest"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# run_under_wm PROGRAM SUITE...: fails when a test failed or a suite ran none.
run_under_wm() {
  local name="$1" program="$build/tests/$1" filter report="$work/$1.json" rc="$work/$1.rc"
  shift
  filter="$(printf '%s.*:' "$@")"
  if [ ! -x "$program" ]; then
    echo "No test program at $program." >&2
    return 1
  fi
  xvfb-run -a -s "-screen 0 1280x1024x24" openbox --sm-disable --startup \
    "sh -c 'cd \"$build\" && timeout 600 \"$program\" --gtest_filter=\"$filter\" --gtest_output=json:\"$report\"; echo \$? >\"$rc\"; openbox --exit'" </dev/null
  if [ ! -s "$rc" ]; then
    echo "$name did not run under a window manager (openbox did not start it)." >&2
    return 1
  fi
  if [ "$(cat "$rc")" != 0 ]; then
    echo "$name failed under a window manager." >&2
    return 1
  fi
  # Tests that ran to their end; a skipped test did not show its window.
  local ran
  ran="$(python3 - "$report" "$@" <<'PY'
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
    echo "A suite of $name ran no test under a window manager (filter $filter)." >&2
    return 1
  fi
}

failed=0
while read -r line; do
  # shellcheck disable=SC2086  # a program and its suites, split on blanks
  run_under_wm $line || failed=1
done <<<"$runs"
if [ "$failed" != 0 ]; then
  exit 1
fi
echo "The start-up, settings dialog, fic download dialog, Update Fics, saved-results tab and search tab layout" \
  "tests passed under a window manager."
