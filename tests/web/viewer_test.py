#!/usr/bin/env python3
"""Exports poses and a walk with orvane-render and checks the web page against them in
headless Chromium (viewer_test.mjs): silhouettes against orvane-render's own frames, and the
walk playing."""
import argparse
import json
import subprocess
import sys
import tempfile
from pathlib import Path

# name, size, orvane-render arguments of the pose
POSES = [
    ("default", (680, 592), []),
    ("curled", (640, 480),
     ["--set", "wave=25", "--set", "tail-up=6", "--set", "tail-side=-8", "--set", "segments=14",
      "--set", "legs-forward=20", "--camera", "0.5 2.2 -10 0 0 0 -3"]),
]
WALK_FRAMES = 80
# Far beyond the view and the far plane: what is left is the floor and the background.
AWAY = ["--set", "x=10000"]


def render(args, arguments):
    run = subprocess.run([args.render, "-q", *arguments], cwd=args.textures, capture_output=True,
                         text=True, timeout=300)
    if run.returncode != 0:
        raise RuntimeError(f"orvane-render {' '.join(arguments)} failed ({run.returncode}): "
                           f"{run.stderr.strip()}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--render", required=True)
    parser.add_argument("--textures", required=True, help="folder with sample.raw and ground.raw")
    parser.add_argument("--web", required=True, help="the page's folder, with node_modules")
    parser.add_argument("--keep", help="write the files here and keep them, to look at")
    args = parser.parse_args()
    args.render = str(Path(args.render).resolve())
    args.web = str(Path(args.web).resolve())
    for needed in ("node_modules/playwright-core", "vendor/model-viewer.min.js"):
        if not (Path(args.web) / needed).exists():
            print(f"{Path(args.web) / needed} is missing: run scripts/install-web.sh")
            return 1
    if not Path("/usr/bin/chromium").exists():
        print("/usr/bin/chromium is missing: run scripts/install-deps.sh")
        return 1

    with tempfile.TemporaryDirectory(prefix="orvane-web-") as scratch:
        out = Path(args.keep).resolve() if args.keep else Path(scratch)
        out.mkdir(parents=True, exist_ok=True)
        cases = {"web": args.web, "out": str(out), "poses": []}
        for name, (width, height), arguments in POSES:
            size = ["--size", f"{width}x{height}"]
            render(args, ["-o", str(out / f"{name}.png"), "-o", str(out / f"{name}.glb"), *size,
                          *arguments])
            render(args, ["-o", str(out / f"{name}-floor.png"), *size, *arguments, *AWAY])
            cases["poses"].append({"name": name, "glb": f"{name}.glb", "frame": f"{name}.png",
                                   "floor": f"{name}-floor.png", "width": width, "height": height})
        render(args, ["--walk", str(WALK_FRAMES), "-o", str(out / "walk.glb")])
        cases["walk"] = {"glb": "walk.glb", "width": 680, "height": 592}
        (out / "cases.json").write_text(json.dumps(cases, indent=1))
        test = subprocess.run(["node", str(Path(__file__).with_name("viewer_test.mjs")),
                               str(out / "cases.json")], timeout=540)
        return test.returncode


if __name__ == "__main__":
    sys.exit(main())
