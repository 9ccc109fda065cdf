#!/usr/bin/env bash
# Installs the Debian packages katro needs when they are missing.
#   scripts/deps.sh build   - to build and run the editor (the configure
#                             step needs GoogleTest as well)
#   scripts/deps.sh test    - also to run every test and the benchmark
set -euo pipefail
pkgs=(cmake ninja-build g++ libgtest-dev googletest pkg-config libansilove-dev libncurses-dev
  libboost-dev nlohmann-json3-dev libssl-dev)
if [ "${1:-build}" = test ]; then
  pkgs+=(clang tmux locales python3 man-db ansilove lintian binutils)
  # The collaboration tests' own protocol peer.
  pkgs+=(python3-websockets)
  # The end-to-end tests in a real xterm on a virtual display: screenshots
  # read back as pixels (palette, input), real key presses and mouse
  # actions sent through xdotool (input).
  pkgs+=(xvfb xterm x11-apps imagemagick fonts-dejavu-core xdotool)
  # The benchmark's CPU figure: instructions counted by callgrind.
  pkgs+=(valgrind)
fi

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
updated=0

install_missing() {
  local need=() p
  for p in "$@"; do
    dpkg -s "$p" >/dev/null 2>&1 || need+=("$p")
  done
  [ ${#need[@]} -eq 0 ] && return 0
  echo "installing: ${need[*]}"
  if [ "$updated" -eq 0 ]; then
    "${sudo[@]}" apt-get update
    updated=1
  fi
  "${sudo[@]}" apt-get install -y --no-install-recommends "${need[@]}"
}

install_missing "${pkgs[@]}"

if [ "${1:-build}" = test ]; then
  # libFuzzer and the sanitizer runtimes come with the compiler-rt package of
  # the clang that is installed (libclang-rt-14-dev for clang 14, ...).
  major=$(clang --version | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | head -n 1)
  if [ -z "$major" ]; then
    echo "deps.sh: cannot tell the version of the installed clang" >&2
    exit 1
  fi
  install_missing "libclang-rt-$major-dev"
fi
