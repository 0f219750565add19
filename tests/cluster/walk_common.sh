# Shared by the cluster recipe tests (sourced): a job folder holding a pose and a copy of
# orvane-render alone, the walk rendered in one run to compare with, and the comparison.
# The caller sets render (the built orvane-render) and work (a temporary folder).

fail() { echo "FAIL: $*" >&2; exit 1; }

# Runs the calling script again as root through sudo when it is not root already.
become_root() {
  [ "$(id -u)" -eq 0 ] && return
  command -v sudo >/dev/null || fail "run as root, or install sudo: the test starts system daemons"
  exec sudo "$0" "$@"
}

# Installs the Debian packages named that are missing, as scripts/install-deps.sh does.
install_missing() {
  local missing=() pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -q >/dev/null
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
}

# $work/job: pose.pos, as a user's folder holds it; $work/bin: orvane-render alone, first
# on PATH, so the recipes run it as they would on a node with no texture files around.
prepare_job_folder() {
  mkdir -p "$work/job" "$work/bin"
  cp "$render" "$work/bin/orvane-render"
  export PATH="$work/bin:$PATH"
  (cd "$work/job" && orvane-render -o pose.pos --set wave=30 --set tail-up=6 --quiet)
}

# The whole walk of FRAMES frames at SIZE in one run, into $work/single.
render_single_run() {
  mkdir -p "$work/single"
  (cd "$work/job" &&
    orvane-render pose.pos --walk "$FRAMES" -o "$work/single/frame_%05d.png" --size "$SIZE" --quiet)
}

# FOLDER holds exactly the frames of the single run, each byte for byte the same.
check_frames() {
  local folder=$1
  local expected actual
  expected=$(ls "$work/single")
  actual=$(ls "$folder")
  [ "$(wc -l <<<"$expected")" -eq "$FRAMES" ] || fail "the single run made $(wc -l <<<"$expected") frames, not $FRAMES"
  [ "$actual" = "$expected" ] ||
    fail "$folder holds other files than the $FRAMES frames: $(diff <(echo "$expected") <(echo "$actual") | tr '\n' ' ')"
  local frame
  for frame in $expected; do
    cmp -s "$work/single/$frame" "$folder/$frame" || fail "$frame differs from the single run's"
  done
}
