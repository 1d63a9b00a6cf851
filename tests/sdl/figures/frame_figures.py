#!/usr/bin/env python3
"""Figures from the present hook's stamps: per phase, the frame rate, the intervals between
presents (median, p99, worst, how many over 17.5 ms and 25 ms), the process's CPU as a share of
one core, and the main thread's CPU per frame; and the time from the start to the first frame.
  frame_figures.py FRAMES [MARKS] [--worst]
MARKS: lines "name realtime_ns"; each phase runs from its mark to the next."""
import sys


def pct(values, p):
    if not values:
        return float("nan")
    s = sorted(values)
    return s[min(len(s) - 1, int(round(p / 100 * (len(s) - 1))))]


def main():
    rows = [tuple(int(x) for x in line.split()) for line in open(sys.argv[1]) if line.strip()]
    start = rows[0]
    presents = [r for r in rows[1:] if r[4] != 0]
    # The frames are the kind of present the loop makes most (the icon is drawn through a
    # renderer once, before the first frame).
    kinds = {}
    for r in presents:
        kinds[r[4]] = kinds.get(r[4], 0) + 1
    kind = max(kinds, key=kinds.get)
    frames = [r for r in presents if r[4] == kind]
    print(f"start to first frame: {(frames[0][1] - start[1]) / 1e6:.1f} ms")
    marks = []
    if len(sys.argv) > 2 and sys.argv[2] != "--worst":
        marks = [(n, int(t)) for n, t in (line.split() for line in open(sys.argv[2]) if line.strip())]
    phases = [(marks[i][0], marks[i][1], marks[i + 1][1]) for i in range(len(marks) - 1)
              if marks[i][0] != "start"]
    if not phases:
        phases = [("all", frames[0][0], frames[-1][0])]
    print(f"{'phase':8} {'s':>5} {'fps':>6} {'median':>7} {'p99':>6} {'worst':>6} "
          f"{'>17.5':>5} {'>25':>4} {'cpu%':>5} {'main ms/frame':>13}")
    for name, t0, t1 in phases:
        f = [r for r in frames if t0 <= r[0] <= t1]
        if len(f) < 3:
            continue
        iv = [(b[1] - a[1]) / 1e6 for a, b in zip(f, f[1:])]
        work = [(b[3] - a[3]) / 1e6 for a, b in zip(f, f[1:])]
        secs = (f[-1][1] - f[0][1]) / 1e9
        cpu = (f[-1][2] - f[0][2]) / 1e9 / secs * 100
        print(f"{name:8} {secs:5.0f} {len(iv) / secs:6.2f} {pct(iv, 50):7.2f} {pct(iv, 99):6.2f} "
              f"{max(iv):6.2f} {sum(v > 17.5 for v in iv):5} {sum(v > 25 for v in iv):4} "
              f"{cpu:5.1f} {pct(work, 50):13.2f}")
    if "--worst" in sys.argv:
        # The longest intervals, when they came (seconds from the first frame) and the main
        # thread's CPU in each: work that ran long, or a wait for the scheduler.
        iv = [((b[1] - a[1]) / 1e6, (b[1] - frames[0][1]) / 1e9, (b[3] - a[3]) / 1e6)
              for a, b in zip(frames, frames[1:])]
        for ms, at, cpu in sorted(iv, reverse=True)[:8]:
            print(f"  {ms:6.2f} ms at {at:7.2f} s, main thread CPU {cpu:5.2f} ms")


if __name__ == "__main__":
    main()
