#!/usr/bin/env bash
# Builds the position file fuzzer and the scene file fuzzer (libFuzzer with
# AddressSanitizer and UndefinedBehaviorSanitizer) into build-fuzz/ and runs each for a
# bounded time on a copy of its seed corpus. Exits non-zero when a fuzzer finds a crash, a
# leak, a sanitizer report or an input that runs longer than the per-input timeout.
# Usage: scripts/fuzz.sh [seconds per fuzzer]   (default 30; ORVANE_FUZZ_SECONDS works as well)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-${ORVANE_FUZZ_SECONDS:-30}}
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
  "$root/src/core/PositionFile.cpp" \
  "$root/src/core/Camera.cpp" \
  "$root/src/core/Matrix4.cpp" \
  "$root/src/core/DrawLimits.cpp" \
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

echo "== Building the scene file fuzzer"
# The scene reader and the tracer's shapes, hierarchy and camera are pure computation too.
scene_binary="$out/scene-reader-fuzz"
"$cxx" -std=c++17 -g -O1 -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I "$root/src" \
  "$root/fuzz/SceneReaderFuzz.cpp" \
  "$root/src/core/SceneReader.cpp" \
  "$root/src/trace/Bvh.cpp" \
  "$root/src/trace/Primitive.cpp" \
  "$root/src/trace/TraceCamera.cpp" \
  "$root/src/trace/UnitShapes.cpp" \
  -o "$scene_binary"

rm -rf "$out/scene-corpus"
mkdir -p "$out/scene-corpus"
cp "$root"/fuzz/scene-corpus/* "$out/scene-corpus/"

echo "== Fuzzing scene file reading for ${seconds} s"
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$scene_binary" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len=8192 \
  -artifact_prefix="$out/artifacts/scene-" -print_final_stats=1 "$out/scene-corpus"
echo "== Scene file fuzzing found no failure"
