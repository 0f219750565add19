#!/usr/bin/env bash
# Takes docs/screenshot.png from an already built program on a private Xvfb display.
# Usage: scripts/screenshot.sh [PROGRAM [TEXTURE_DIR]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/run/orvane-modeler}
textures=${2:-$root/build/run}
mkdir -p "$root/docs"
exec python3 "$root/tests/e2e/screenshot.py" --program "$program" --textures "$textures" \
  --output "$root/docs/screenshot.png"
