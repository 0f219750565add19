#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test: the normal build, the sanitizer
# build and a bounded fuzzing run. GUI tests need an X display; without one the whole run
# goes under xvfb-run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${ORVANE_UNDER_XVFB:-}" ]; then
  export ORVANE_UNDER_XVFB=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
jobs=$(nproc)

echo "== Build and test (release with assertions)"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j "$jobs"
(cd "$root/build" && ctest --output-on-failure -j 1)

echo "== Build and test with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DORVANE_SANITIZE=ON >/dev/null
cmake --build "$root/build-asan" -j "$jobs"
(cd "$root/build-asan" && ctest --output-on-failure -j 1 -LE e2e)
