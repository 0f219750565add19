#!/usr/bin/env bash
# docs/cluster/walk-parallel.sh, unchanged, with GNU parallel's local slots (-S :) for the
# hosts: every frame made once and byte for byte as a single run makes it. Installs
# parallel when missing.
# Usage: parallel_walk.sh ORVANE_RENDER SOURCE_DIR
set -euo pipefail
render=$(realpath "$1")
source_dir=$(realpath "$2")
. "$(dirname "$0")/walk_common.sh"
install_missing parallel

# Three slices, the last one two frames; the two slots race to make the output folder.
export FRAMES=10 SLICE=4 SIZE=320x180 HOSTS=:
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

prepare_job_folder
start=$SECONDS
(cd "$work/job" && bash "$source_dir/docs/cluster/walk-parallel.sh") ||
  fail "walk-parallel.sh failed (status $?)"
echo "$(((FRAMES + SLICE - 1) / SLICE)) slices ran in $((SECONDS - start)) s"

render_single_run
check_frames "$work/job/walk"
echo "parallel: the $FRAMES frames, each as the single run made it"
