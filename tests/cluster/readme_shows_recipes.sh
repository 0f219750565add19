#!/usr/bin/env bash
# The README shows each cluster recipe as it is in its file: the first code block after the
# link to docs/cluster/NAME must be that file's text, so the two cannot drift apart.
# Usage: readme_shows_recipes.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
status=0
for recipe in walk.sbatch walk-parallel.sh; do
  shown=$(awk -v link="(docs/cluster/$recipe)" '
    index($0, link) { found = 1; next }
    found && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }' "$source_dir/README.md")
  if [ -z "$shown" ]; then
    echo "README.md has no code block after a link to docs/cluster/$recipe"
    status=1
  elif [ "$shown" != "$(cat "$source_dir/docs/cluster/$recipe")" ]; then
    echo "README.md shows docs/cluster/$recipe otherwise than the file has it:"
    diff <(echo "$shown") "$source_dir/docs/cluster/$recipe" || true
    status=1
  fi
done
[ $status -eq 0 ] && echo "README.md shows both cluster recipes as their files hold them"
exit $status
