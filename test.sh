#!/usr/bin/env bash
# Builds katro and runs every test through the CMake presets: the normal
# build (unit, end-to-end and seed-replay tests), the same suite under
# AddressSanitizer + UndefinedBehaviorSanitizer, the seed replays and short
# libFuzzer runs in the clang fuzz build, and the benchmark figures.
# KATRO_WERROR=ON in the environment makes every warning an error.
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc 2>/dev/null || echo 2)
scripts/deps.sh test
werror=(-DKATRO_WERROR="${KATRO_WERROR:-OFF}")

for preset in dev asan fuzz; do
  echo "== $preset: configure, build, test"
  cmake --preset "$preset" "${werror[@]}" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  # The end-to-end scripts (dev only) drive real terminals and displays on a
  # shared machine: there a failed test is run once more, and fails the stage
  # when it fails again. A fuzzing run's finding is never run again.
  repeat=()
  [ "$preset" = dev ] && repeat=(--repeat until-pass:2)
  ctest --preset "$preset" -j "$jobs" "${repeat[@]}"
done

if [ -x build/katro_bench ]; then
  echo "== benchmark figures"
  build/katro_bench
fi
if [ -x build/katro_png_bench ]; then
  build/katro_png_bench build/katro
fi
echo "all test stages passed"
