#!/usr/bin/env python3
"""Exports poses and a walk of the insect, and poses and keyframes of the example robot arm,
with orvane-render as glTF and runs the Khronos glTF-Validator over them: every file must
have no error and no warning."""
import argparse
import subprocess
import sys
import tempfile
from pathlib import Path

ARM = str(Path(__file__).resolve().parents[2] / "docs" / "robot" / "arm.urdf")
# Keyframes on two of the arm's joints; {folder} is the run's own folder.
ARM_ANIMATION = ("orvane-animation 1\nfps 8\nduration 1\ncurve shoulder smooth\n0 0\n0.5 1\n1 -0.5\n"
                 "curve gripper linear\n0 0\n1 0.05\n")

# name, output file, orvane-render arguments
CASES = [
    ("default pose", "default.glb", []),
    ("curled, turned camera, high quality", "curled.glb",
     ["--set", "wave=25", "--set", "tail-up=6", "--set", "tail-side=-8", "--set", "segments=14",
      "--set", "legs-forward=20", "--camera", "0.6 2.2 -12 0 0.5 0 -3", "--quality", "high"]),
    ("bright lights, poor quality, text glTF", "lights.gltf",
     ["--set", "light1-red=2", "--set", "light2-x=0", "--set", "light2-y=0", "--set", "light2-z=0",
      "--set", "shininess=100", "--set", "specularity=0", "--quality", "poor", "--size", "640x360"]),
    ("walk, 24 frames", "walk.glb", ["--walk", "24"]),
    ("robot arm posed", "arm.glb", ["--model", ARM, "--set", "shoulder=0.5", "--set", "elbow=-1"]),
    ("robot arm keyed, text glTF", "arm_lift.gltf",
     ["--model", ARM, "--animation", "{folder}/lift.anim"]),
]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--render", required=True)
    parser.add_argument("--textures", required=True, help="folder with sample.raw and ground.raw")
    parser.add_argument("--web", required=True, help="folder with node_modules")
    args = parser.parse_args()
    args.render = str(Path(args.render).resolve())
    args.web = str(Path(args.web).resolve())
    if not (Path(args.web) / "node_modules" / "gltf-validator").is_dir():
        print(f"gltf-validator is not installed in {args.web}: run scripts/install-web.sh")
        return 1
    with tempfile.TemporaryDirectory(prefix="orvane-gltf-") as folder:
        (Path(folder) / "lift.anim").write_text(ARM_ANIMATION)
        files = []
        for name, output, arguments in CASES:
            arguments = [a.replace("{folder}", folder) for a in arguments]
            path = str(Path(folder) / output)
            run = subprocess.run([args.render, "-q", "-o", path, *arguments], cwd=args.textures,
                                 capture_output=True, text=True, timeout=300)
            if run.returncode != 0:
                print(f"{name}: orvane-render failed ({run.returncode}): {run.stderr.strip()}")
                return 1
            files.append(path)
        check = subprocess.run(["node", str(Path(__file__).with_name("validate.mjs")), args.web, *files],
                               timeout=300)
        return check.returncode


if __name__ == "__main__":
    sys.exit(main())
