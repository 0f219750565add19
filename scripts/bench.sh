#!/usr/bin/env bash
# Sets up what is missing, builds a Release tree in build-bench and runs the benchmark
# suite (about five minutes); the summary comes last. Without an X display the run goes
# under xvfb-run. Arguments go to orvane-bench (e.g. --quick, --only draw).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${ORVANE_UNDER_XVFB:-}" ]; then
  export ORVANE_UNDER_XVFB=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
cmake -S "$root" -B "$root/build-bench" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build-bench" -j "$(nproc)" --target orvane-bench
exec "$root/build-bench/bench/orvane-bench" "$@"
