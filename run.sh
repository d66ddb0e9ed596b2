#!/usr/bin/env bash
# Installs missing packages, builds in Release and starts Vorlix in the
# current directory (where its data files live).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/scripts_common.sh"
vorlix_install_missing
# Only the program is built; the build options test.sh relies on stay as they are.
vorlix_build_in build vorlix
# Starter data files for a new user; existing ones are never replaced.
for f in "$here"/data/*.dat; do
  [ -e "$f" ] || continue
  [ -e "$(basename "$f")" ] || cp "$f" .
done
exec "$here/build/vorlix"
