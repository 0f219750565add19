#!/usr/bin/env bash
# Builds a Release tree in build-bench and measures triangle meshes: a 2-million-triangle
# binary STL to its first PNG against `assimp info` (assimp-utils), and a 1-million-triangle
# mesh drawn by the mesh primitive against one bare vertex buffer, at 1280x720. Needs no X
# display. Run it on a quiet machine: it shares the cores with nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build-bench" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build-bench" -j "$(nproc)" --target orvane-mesh-bench orvane-render
exec "$root/build-bench/bench/orvane-mesh-bench" "$@"
