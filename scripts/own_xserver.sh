#!/usr/bin/env bash
# Runs a command on a virtual X server of its own.
# The keyboard focus, the pointer and the stacking of windows belong to a
# whole X server: window test programs that share one while they run at the
# same time take them from each other, and a key one of them presses lands in
# another's window. The server picks a free display itself (-displayfd), so
# programs started together never ask for the same one.
#
# Usage: scripts/own_xserver.sh COMMAND [ARG...]
set -euo pipefail
dir="$(mktemp -d)"
server=""
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/server.log" &
server=$!
# The server writes its display number once it takes clients; it closes the
# pipe unwritten when it fails to start.
if ! read -r number <"$dir/display"; then
  echo "Xvfb did not start:" >&2
  cat "$dir/server.log" >&2
  exit 1
fi
status=0
DISPLAY=":$number" "$@" || status=$?
exit "$status"
