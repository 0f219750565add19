#!/usr/bin/env python3
"""Times orvane-render --engine trace on a robot against POV-Ray on the same scene,
interleaved, and prints the figures.

Run by scripts/bench-trace-robot.sh, which builds the programs and writes the scene:
  robot_compare.py PAIRS 'TRACE COMMAND' 'POV-RAY COMMAND'
Each command is one shell-quoted string. Each timing is the whole process, from start to
the written PNG; processor time is summed over its threads.
"""
import shlex
import sys

from compare import median_pairs, print_load, print_pairs, stats_line


def main():
    pairs = int(sys.argv[1])
    trace, pov = shlex.split(sys.argv[2]), shlex.split(sys.argv[3])
    print_load("before the runs")
    print(f"== {pairs} interleaved pairs after one warm-up run each, medians")
    a, b, cpu_ours, cpu_theirs = median_pairs(trace, pov, pairs)
    print_load("after the runs")
    print_pairs("orvane-render", a, b, cpu_ours, cpu_theirs)
    rays, seconds, rate = stats_line(trace)
    print(f"--stats: {rays:,} rays (camera and shadow) traced in {seconds:.3f} s: "
          f"{rate:,} rays per second per thread")


if __name__ == "__main__":
    main()
