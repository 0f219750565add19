#!/usr/bin/env bash
# Sets up what is missing, builds the modeler and starts it in a working directory
# that holds its texture files.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" -j "$(nproc)" --target orvane-modeler textures
cd "$root/build/run"
exec ./orvane-modeler "$@"
