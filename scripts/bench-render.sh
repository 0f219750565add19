#!/usr/bin/env bash
# Builds a Release tree in build-bench and measures orvane-render: walk-cycle frames per
# second against the draw pass alone at 340x296 and 1920x1080, and process start to the
# first PNG. Needs no X display. Run it on a quiet machine: it shares the cores with nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build-bench" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build-bench" -j "$(nproc)" --target orvane-render-bench
exec "$root/build-bench/bench/orvane-render-bench" "$@"
