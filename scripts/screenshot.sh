#!/usr/bin/env bash
# Remakes docs/screenshot.png from the running modeler on a private Xvfb display: the
# control window with the Timeline menu open, the Model window and the Timeline window.
# Builds the modeler first when it is missing (as scripts/start.sh --build-only does).
# Usage: scripts/screenshot.sh [PROGRAM [TEXTURE_DIR]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/run/orvane-modeler}
textures=${2:-$(dirname "$program")}
if [ $# -eq 0 ] && [ ! -x "$program" ]; then
  bash "$root/scripts/start.sh" --build-only
fi
mkdir -p "$root/docs"
exec python3 "$root/tests/e2e/screenshot.py" --program "$program" --textures "$textures" \
  --output "$root/docs/screenshot.png"
