#!/usr/bin/env bash
# Builds katro and starts it in this terminal: ./run.sh [FILE]
# The build is quiet when it succeeds; when it fails its errors are shown.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/deps.sh" build
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if ! { cmake --preset dev -S "$here" >"$log" 2>&1 &&
       cmake --build "$here/build" --target katro >>"$log" 2>&1; }; then
  cat "$log" >&2
  echo "run.sh: the build failed" >&2
  exit 1
fi
rm -f "$log"
trap - EXIT
exec "$here/build/katro" "$@"
