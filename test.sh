#!/usr/bin/env bash
# Installs missing packages, builds everything and runs every test; window
# tests run under a virtual X server.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/scripts_common.sh"
vorlix_install_missing $VORLIX_TEST_PACKAGES
# The program and the benchmarks as users build them; warnings are errors in
# CI only (vorlix_werror).
vorlix_build -DBUILD_TESTING=OFF -DVORLIX_BENCH=ON

# Worker threads evaluate private copies of the filters an expression refers
# to, runs share the catalogue with a download that may replace it, Quit
# waits for runs while windows still queue notices, and pages pass between
# threads and the display; a stray use of freed or shared data would go
# unnoticed in the normal build, so every test program is built with
# AddressSanitizer and UndefinedBehaviorSanitizer (one model library shared
# by all of them) and runs there, leak checks at exit included.
# That model library is built without precompiled headers: every model file
# compiles on its own, including what it uses.
vorlix_build_in build-asan "" -DBUILD_TESTING=ON -DVORLIX_ASAN=ON -DVORLIX_BENCH=OFF -DVORLIX_MODEL_PCH=OFF
echo "The model builds without precompiled headers."
cd "$here/build-asan"
export LC_ALL=C.UTF-8 TZ=UTC
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY || true
# Each test program writes GoogleTest's report there (tests/CMakeLists.txt);
# reports of an earlier run go first.
rm -rf "$here/build-asan/test-reports"
# Each window test program starts its own virtual X server (tests/CMakeLists.txt).
ctest --output-on-failure --parallel "$(nproc)" "$@"
echo "Every test that ran passed under the sanitizers (the skipped ones are listed at the end)."

# The frame's start-up test, the settings dialog's, the fic download
# dialogs' and the Update Fics tab's tests once more under a window manager, which lays a dialog out
# again once it decorates it; it fails when a suite did not run.
"$here/scripts/wm_startup_test.sh" "$here/build-asan"

# Search threads read the catalogue that a download swaps in on the main
# thread: that swap runs once more under ThreadSanitizer, in a small program
# of its own.
cmake -S "$here/tests/tsan" -B "$here/build-tsan" -DCMAKE_BUILD_TYPE=Release -DVORLIX_WERROR="$(vorlix_werror)"
cmake --build "$here/build-tsan" --parallel "$(vorlix_jobs)"
"$here/build-tsan/vorlix_tsan_tests"

# Folders are layers and the model includes no window header.
python3 "$here/scripts/check_layers.py"

# The model library uses no window code: no wxWindow (nor wx html) symbol
# among what it needs from outside, and its test programs link no wx html.
window_symbols="$(nm -C --undefined-only "$here/build/libvorlix_model.a" | grep -E 'wxWindow|wxHtml' | sort -u || true)"
if [ -n "$window_symbols" ]; then
  echo "$window_symbols"
  echo "libvorlix_model.a refers to window code." >&2
  exit 1
fi
if grep -q "wx_[a-z0-9]*_html" "$here/build-asan/tests/CMakeFiles/vorlix_core_tests.dir/link.txt"; then
  echo "The model's test programs link wx html." >&2
  exit 1
fi
echo "The model library is window-free."

# ctest counts a test that GoogleTest skipped inside a program as passed
# (the stick tests of the mirror skip without root or FUSE): the programs'
# own reports count the skips and say why.
python3 "$here/scripts/gtest_skips.py" "$here/build-asan/test-reports"
