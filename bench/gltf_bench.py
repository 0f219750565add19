#!/usr/bin/env python3
"""Times orvane-render's glTF export against its scene file export and reports file sizes:
the default pose at Medium quality as .ray, .glb and .gltf, and the walk cycle as one .glb.

Each export runs in a fresh process; a run writing only the pose (.pos) starts the same
process and OpenGL context but draws nothing, and is taken off as the fixed cost. Runs of
the kinds alternate so that drift of the machine falls on all alike; figures are medians.
Beside the wall-clock time, the process's CPU time (user + system, all its threads), which
other work on a shared machine disturbs less.
Usage: bench/gltf_bench.py --render PATH/orvane-render --textures DIR [--repeats N]
"""
import argparse
import resource
import statistics
import subprocess
import tempfile
import time
from pathlib import Path

WALK_FRAMES = 312  # one whole cycle at the default speed: 156 steps, one every second pass


def cpu_seconds():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def timed(render, textures, arguments):
    """Wall-clock and CPU seconds of one run."""
    start, cpu = time.perf_counter(), cpu_seconds()
    subprocess.run([render, "-q", *arguments], cwd=textures, check=True, capture_output=True)
    return time.perf_counter() - start, cpu_seconds() - cpu


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--render", required=True)
    parser.add_argument("--textures", required=True)
    parser.add_argument("--repeats", type=int, default=9)
    args = parser.parse_args()
    render = str(Path(args.render).resolve())
    with tempfile.TemporaryDirectory(prefix="orvane-gltf-bench-") as folder:
        out = Path(folder)
        kinds = {
            "start only (.pos)": ["-o", str(out / "a.pos")],
            "scene file (.ray)": ["-o", str(out / "a.ray")],
            "glTF binary (.glb)": ["-o", str(out / "a.glb")],
            "glTF text (.gltf + .bin)": ["-o", str(out / "a.gltf")],
            "picture (.png), for scale": ["-o", str(out / "a.png")],
        }
        times = {name: [] for name in kinds}
        for _ in range(args.repeats):
            for name, arguments in kinds.items():
                times[name].append(timed(render, args.textures, arguments))
        walk = [timed(render, args.textures, ["--walk", str(WALK_FRAMES), "-o", str(out / "walk.glb")])
                for _ in range(max(3, args.repeats // 3))]
        def medians(runs):
            return (statistics.median(r[0] for r in runs), statistics.median(r[1] for r in runs))

        base_wall, base_cpu = medians(times["start only (.pos)"])
        sizes = {
            "scene file (.ray)": (out / "a.ray").stat().st_size,
            "glTF binary (.glb)": (out / "a.glb").stat().st_size,
            "glTF text (.gltf + .bin)": (out / "a.gltf").stat().st_size + (out / "a.bin").stat().st_size,
            "picture (.png), for scale": (out / "a.png").stat().st_size,
        }
        print(f"default pose, Medium quality, 340x296; medians of {args.repeats} runs")
        print("| output | wall, whole run | wall, less the start | CPU, less the start | size |")
        print("|---|---|---|---|---|")

        def row(name, runs, size):
            wall, cpu = medians(runs)
            print(f"| {name} | {wall * 1000:.0f} ms | {(wall - base_wall) * 1000:.0f} ms | "
                  f"{(cpu - base_cpu) * 1000:.0f} ms | {size} |")

        for name in kinds:
            row(name, times[name], f"{sizes[name] / 1024:.0f} KiB" if name in sizes else "")
        row(f"walk cycle, {WALK_FRAMES} frames (.glb)", walk,
            f"{(out / 'walk.glb').stat().st_size / 1024:.0f} KiB")
        print(f"glb / ray size: {sizes['glTF binary (.glb)'] / sizes['scene file (.ray)']:.2f}")


if __name__ == "__main__":
    main()
