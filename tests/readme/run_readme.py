#!/usr/bin/env python3
"""Runs the README's shell blocks in order, as a newcomer would, and fails when one fails.

Every ```sh block runs with bash (-e -u -o pipefail) in one empty folder, in the README's
order, with the built programs first on the PATH. A block right after a marker comment

    <!-- README test: skipped, REASON -->

is not run (it needs a display, a server, root or the project's folder) and is reported
with its reason. A block after

    <!-- README test: in the project's folder -->

reads the project's example files or remakes the README's own pictures, as the README says,
from the project's folder: it runs in a folder of its own holding a copy of the project's
docs/, so that the tracked pictures stay as they are.

Usage: run_readme.py --readme README.md --docs DOCS_DIR --program PATH [--program PATH ...]
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

MARKER = re.compile(r"<!--\s*README test:\s*(skipped|in the project.s folder)\s*,?\s*(.*?)\s*-->")
BLOCK_TIMEOUT = 600  # seconds for one block


def blocks(readme_text):
    """(first line number, marker kind or None, reason, shell text) of each sh block."""
    found = []
    lines = readme_text.split("\n")
    marker, reason = None, ""
    i = 0
    while i < len(lines):
        line = lines[i]
        match = MARKER.search(line)
        if match:
            marker, reason = match.group(1), match.group(2)
        elif line.strip() == "```sh":
            # A block inside a list item is indented like the item: the reader sees it
            # without that indentation, as Markdown shows it.
            indent = len(line) - len(line.lstrip())
            start = i + 1
            body = []
            i += 1
            while i < len(lines) and lines[i].strip() != "```":
                body.append(lines[i][indent:] if lines[i][:indent].isspace() else lines[i])
                i += 1
            found.append((start + 1, marker, reason, "\n".join(body) + "\n"))
            marker, reason = None, ""
        elif line.strip() and marker is not None and not line.startswith("<!--"):
            # A marker belongs to the block right after it, with no text between.
            marker, reason = None, ""
        i += 1
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--readme", required=True)
    parser.add_argument("--docs", required=True)
    parser.add_argument("--program", action="append", required=True)
    args = parser.parse_args()

    with open(args.readme) as f:
        found = blocks(f.read())
    if not found:
        print("no sh blocks in %s" % args.readme)
        return 1

    scratch = tempfile.mkdtemp(prefix="orvane-readme-")
    try:
        bin_dir = os.path.join(scratch, "bin")
        os.mkdir(bin_dir)
        for program in args.program:
            os.symlink(os.path.abspath(program), os.path.join(bin_dir, os.path.basename(program)))
        folder = os.path.join(scratch, "newcomer")  # the empty folder the README runs in
        os.mkdir(folder)
        docs_copy = os.path.join(scratch, "project")
        shutil.copytree(args.docs, os.path.join(docs_copy, "docs"))
        env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ.get("PATH", ""))
        env.pop("DISPLAY", None)  # nothing the README runs may need a display

        failed = ran = 0
        for line, marker, reason, text in found:
            if marker == "skipped":
                print("SKIP README line %d: %s" % (line, reason), flush=True)
                continue
            where = docs_copy if marker and marker.startswith("in the project") else folder
            started = time.monotonic()
            run = subprocess.run(["bash", "-euo", "pipefail", "-c", text], cwd=where, env=env,
                                 stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                 timeout=BLOCK_TIMEOUT)
            ran += 1
            seconds = time.monotonic() - started
            if run.returncode == 0:
                print("PASS README line %d (%.1f s)" % (line, seconds), flush=True)
                continue
            failed += 1
            print("FAIL README line %d: exit status %d (%.1f s)\n%s%s%s"
                  % (line, run.returncode, seconds, text, run.stdout, run.stderr), flush=True)
        print("%d blocks ran, %d failed" % (ran, failed))
        return 1 if failed or ran == 0 else 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
