#!/usr/bin/env bash
# The icons in data/icons are what scripts/make-icons.sh draws with this orvane-render,
# byte for byte, at the sizes the desktop entry's icon theme wants; the desktop entry
# names them and passes desktop-file-validate.
# Usage: icons.sh SOURCE_DIR RENDER_PROGRAM
set -euo pipefail
source=$(realpath "$1")
render=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$work" && "$source/scripts/make-icons.sh" "$render" "$work/icons")
for size in 48 128 256; do
  icon=hicolor/${size}x${size}/apps/orvane-modeler.png
  [ -f "$source/data/icons/$icon" ] || fail "data/icons has no $icon"
  cmp -s "$work/icons/$icon" "$source/data/icons/$icon" ||
    fail "data/icons/$icon is not what scripts/make-icons.sh draws now; run it again"
done
desktop-file-validate "$source/data/orvane-modeler.desktop" ||
  fail "desktop-file-validate rejects data/orvane-modeler.desktop"
grep -qx "Icon=orvane-modeler" "$source/data/orvane-modeler.desktop" ||
  fail "the desktop entry does not name the icon orvane-modeler"
echo "icons at 48, 128 and 256 pixels as orvane-render draws them; the desktop entry is valid"
