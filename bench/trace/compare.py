#!/usr/bin/env python3
"""Times orvane-trace against POV-Ray on the same scene, interleaved, and prints the figures.

Run by scripts/bench-trace.sh, which builds the programs and writes the scenes:
  compare.py TRACE SCENE.ray POVRAY SCENE.pov WORKDIR [PAIRS]
Each timing is the whole process, from start to the written PNG, on both cores.
"""
import os
import re
import resource
import statistics
import subprocess
import sys
import time


def cpu_seconds():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def timed(command):
    """Wall-clock and processor seconds of one run, and what it wrote to standard error."""
    cpu = cpu_seconds()
    start = time.perf_counter()
    result = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    elapsed = time.perf_counter() - start
    if result.returncode != 0:
        sys.exit(f"failed: {' '.join(command)}\n{result.stderr}")
    return elapsed, cpu_seconds() - cpu, result.stderr


def median_pairs(first, second, pairs):
    """Runs the two commands in turn, pairs times each after one warm-up run each.
    Returns the wall-clock runs of each and the median processor seconds of each."""
    timed(first)
    timed(second)
    a, b, cpu_a, cpu_b = [], [], [], []
    for _ in range(pairs):
        wall, cpu, _ = timed(first)
        a.append(wall)
        cpu_a.append(cpu)
        wall, cpu, _ = timed(second)
        b.append(wall)
        cpu_b.append(cpu)
    return a, b, statistics.median(cpu_a), statistics.median(cpu_b)


def print_load(when):
    load = os.getloadavg()
    print(f"load average {when}: {load[0]:.2f} {load[1]:.2f} {load[2]:.2f} "
          f"on {os.cpu_count()} cores")


def print_pairs(name, a, b, cpu_ours, cpu_theirs):
    """The runs of both programs (ours called name), their medians and the ratios."""
    ours, theirs = statistics.median(a), statistics.median(b)
    label = f"{name} runs (s):"
    print(label, " ".join(f"{t:.3f}" for t in a))
    print("POV-Ray runs (s):".ljust(len(label)), " ".join(f"{t:.3f}" for t in b))
    print(f"median wall clock: {name} {ours:.3f} s, POV-Ray {theirs:.3f} s, "
          f"ratio {ours / theirs:.2f} (target <= 0.5)")
    print(f"median processor time: {name} {cpu_ours:.3f} s, POV-Ray {cpu_theirs:.3f} s, "
          f"ratio {cpu_ours / cpu_theirs:.2f}")


def stats_line(command):
    """orvane-trace --stats: (rays, seconds, rays per second per thread)."""
    _, _, err = timed(command + ["--stats"])
    m = re.search(r"(\d+) rays in ([\d.]+) s on (\d+) threads: (\d+) rays per second", err)
    return int(m.group(1)), float(m.group(2)), int(m.group(4))


def main():
    trace, scene, povray, pov, work = sys.argv[1:6]
    pairs = int(sys.argv[6]) if len(sys.argv) > 6 else 5
    big = ["--size", "1280x1024"]
    trace_big = [trace, scene, "-o", os.path.join(work, "trace.png"), "--threads", "2"] + big
    pov_big = [povray, "+I" + pov, "+O" + os.path.join(work, "povray.png"), "+W1280", "+H1024",
               "-A", "+WT2", "-D", "-V", "-GA", "+FN", "File_Gamma=1.0"]

    print_load("before the runs")
    print(f"== orvane-trace against POV-Ray: default pose, 1280x1024, 2 threads each, "
          f"{pairs} interleaved pairs, whole process to the written PNG")
    a, b, cpu_ours, cpu_theirs = median_pairs(trace_big, pov_big, pairs)
    print_pairs("orvane-trace", a, b, cpu_ours, cpu_theirs)

    print(f"== Thread scaling: 1280x1024, {pairs} interleaved pairs, tracing time only "
          "(the picture's encoding runs on one thread)")
    one = [trace, scene, "-o", os.path.join(work, "one.png"), "--threads", "1"] + big
    two = [trace, scene, "-o", os.path.join(work, "two.png"), "--threads", "2"] + big
    ones, twos = [], []
    stats_line(one)
    for _ in range(pairs):
        ones.append(stats_line(one)[1])
        twos.append(stats_line(two)[1])
    t1, t2 = statistics.median(ones), statistics.median(twos)
    print(f"median: 1 thread {t1:.3f} s, 2 threads {t2:.3f} s, speed-up {t1 / t2:.2f}x")
    with open(os.path.join(work, "one.png"), "rb") as f1:
        with open(os.path.join(work, "two.png"), "rb") as f2:
            print("same bytes for 1 and 2 threads:", f1.read() == f2.read())

    print("== Hierarchy against testing every shape: 320x256, 1 thread, render time only")
    small = ["--size", "320x256", "--threads", "1"]
    rays, bvh_s, bvh_rate = stats_line([trace, scene, "-o", os.path.join(work, "bvh.png")] + small)
    _, all_s, all_rate = stats_line(
        [trace, scene, "-o", os.path.join(work, "all.png"), "--no-bvh"] + small)
    print(f"{rays} rays: hierarchy {bvh_s:.3f} s ({bvh_rate:,} rays/s per core), every shape "
          f"{all_s:.3f} s ({all_rate:,} rays/s per core): {all_s / bvh_s:.0f}x faster")


if __name__ == "__main__":
    main()
