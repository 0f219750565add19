#!/usr/bin/env bash
# Makes the desktop icon, the insect curled up towards the viewer, drawn by orvane-render
# at each size the icon theme wants: FOLDER/hicolor/SIZExSIZE/apps/orvane-modeler.png.
# The icons in data/icons were made with: scripts/make-icons.sh build/src/programs/orvane-render data/icons
# Usage: make-icons.sh RENDER_PROGRAM FOLDER
set -euo pipefail
render=$1
folder=$2
for size in 48 128 256; do
  mkdir -p "$folder/hicolor/${size}x${size}/apps"
  "$render" --quiet --size "${size}x${size}" --quality high --set segments=12 --set tail-up=12 \
    --camera "0.5 2.0 -14 0 0 1 -1" -o "$folder/hicolor/${size}x${size}/apps/orvane-modeler.png"
done
