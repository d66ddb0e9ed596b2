#!/usr/bin/env bash
# Installs missing packages, builds everything and runs every test; window
# tests run under a virtual X server.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/scripts_common.sh"
vorlix_install_missing
vorlix_build -DBUILD_TESTING=ON
cd "$here/build"
export LC_ALL=C.UTF-8 TZ=UTC
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY || true
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --parallel "$(nproc)" "$@"
