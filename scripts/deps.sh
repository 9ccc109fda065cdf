#!/usr/bin/env bash
# Installs the Debian packages katro needs when they are missing.
#   scripts/deps.sh build   - to build and run the editor
#   scripts/deps.sh test    - also to run every test and the benchmark
set -euo pipefail
pkgs=(cmake ninja-build g++ pkg-config libansilove-dev)
if [ "${1:-build}" = test ]; then
  pkgs+=(libgtest-dev googletest clang libclang-rt-14-dev libncurses-dev tmux locales python3 ansilove)
fi
need=()
for p in "${pkgs[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || need+=("$p")
done
[ ${#need[@]} -eq 0 ] && exit 0
echo "installing: ${need[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update
"${sudo[@]}" apt-get install -y --no-install-recommends "${need[@]}"
