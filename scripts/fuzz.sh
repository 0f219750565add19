#!/usr/bin/env bash
# Builds the position file fuzzer (libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz/ and runs it for a bounded time on a copy of
# the seed corpus. Exits non-zero when the fuzzer finds a crash, a leak, a sanitizer report
# or an input that runs longer than the per-input timeout.
# Usage: scripts/fuzz.sh [seconds]   (default 60; ORVANE_FUZZ_SECONDS works as well)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-${ORVANE_FUZZ_SECONDS:-60}}
out="$root/build-fuzz"
binary="$out/position-file-fuzz"
cxx=${CXX_FUZZ:-clang++}

mkdir -p "$out"
echo "== Building the position file fuzzer"
# The reader and the camera's arithmetic need neither FLTK nor OpenGL: compile them directly.
"$cxx" -std=c++17 -g -O1 -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I "$root/src" \
  "$root/fuzz/PositionFileFuzz.cpp" \
  "$root/src/ui/PositionFile.cpp" \
  "$root/src/view/Camera.cpp" \
  "$root/src/view/Matrix4.cpp" \
  -o "$binary"

# libFuzzer adds what it finds to the first corpus directory: keep the seeds untouched.
rm -rf "$out/corpus"
mkdir -p "$out/corpus" "$out/artifacts"
cp "$root"/fuzz/corpus/* "$out/corpus/"

echo "== Fuzzing position file reading for ${seconds} s"
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$binary" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
  -artifact_prefix="$out/artifacts/" -print_final_stats=1 "$out/corpus"
echo "== Fuzzing found no failure"
