# Shared by run.sh and test.sh: install what is missing, then build.
VORLIX_PACKAGES="cmake g++ make libwxgtk3.2-dev libcurl4-openssl-dev libgtest-dev libgmock-dev libglib2.0-dev libbenchmark-dev xvfb xauth openbox ccache"

# Only the tests need these: they make small FAT, exFAT and ext4 sticks for
# the mirror, ext4 also through FUSE, and start real proxies of their own
# (tinyproxy-bin and microsocks start no service). The SSH tunnel tests use
# openssh-server only where it is already there: its package starts the
# system's SSH server.
VORLIX_TEST_PACKAGES="exfatprogs exfat-fuse dosfstools fusefat fuse2fs tinyproxy-bin microsocks"

# vorlix_install_missing [extra packages]: installs what is missing with
# apt-get, through sudo for a user who is not root. Without root or sudo it
# names the missing packages and the command that installs them, and exits
# non-zero.
vorlix_install_missing() {
  local missing="" as_root=""
  for p in $VORLIX_PACKAGES "$@"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
  done
  [ -n "$missing" ] || return 0
  if [ "$(id -u)" != 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "These packages are missing:$missing" >&2
      echo "Installing them needs root, and sudo is not installed. Run as root:" >&2
      echo "  apt-get update && apt-get install -y$missing" >&2
      exit 1
    fi
    as_root="sudo"
  fi
  echo "Installing:$missing${as_root:+ (through sudo)}"
  $as_root apt-get update
  $as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y $missing
}

# Warnings are errors where the toolchain is the project's own: CI sets
# VORLIX_WERROR=ON (.ci/run). Elsewhere a newer compiler or library shows
# the warnings it adds and the build goes on.
vorlix_werror() {
  echo "${VORLIX_WERROR:-OFF}"
}

vorlix_build() {
  vorlix_build_in build "" "$@"
}

# vorlix_build_in DIR TARGET [cmake options]: configures DIR (under the
# source folder) and builds TARGET in it, or everything when TARGET is empty.
# Warnings are errors as vorlix_werror says unless the options say otherwise.
vorlix_build_in() {
  local root dir="$1" target="$2"
  shift 2
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
  export CCACHE_BASEDIR="$root"
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/vorlix-ccache}"
  # Without these ccache passes over every file built with a precompiled header.
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
  cmake -S "$root" -B "$root/$dir" -DCMAKE_BUILD_TYPE=Release -DVORLIX_WERROR="$(vorlix_werror)" "$@"
  cmake --build "$root/$dir" --parallel "$(vorlix_jobs)" ${target:+--target "$target"}
}

# One job more than cores: while one job links or waits for the last object
# of a library, the cores still have compiles to run.
vorlix_jobs() {
  echo $(($(nproc) + 1))
}
