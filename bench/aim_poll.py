#!/usr/bin/env python3
"""The aiming poll's hot path on a private Xvfb (tests/linux/linux_e2e.py's World): the real
veltrane with Aim "hide" on the right button and nothing pressed, its poller thread watched
from outside. Give --exe more than once to compare builds; a column each.

  wake-ups per second       the poller thread's context switches (voluntary and not, from
                            /proc/<pid>/task/<tid>/status) over --seconds
  run time per wake-up      the thread's run time (schedstat, to the nanosecond) per switch
  CPU of the poller         that run time as a share of one core
  CPU of the program        all threads, schedstat and the tick-sampled utime + stime
  system calls per second   strace -c on the poller thread for --seconds afterwards (strace
                            slows the thread, so no time is read while it is attached);
                            one row per call

    bench/aim_poll.py [--exe build/native/linux/veltrane ...] [--seconds 10]

Standard library and strace. Prints a table.
"""
import argparse
import os
import re
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "linux"))
sys.path.insert(0, HERE)
from linux_e2e import Veltrane, World  # noqa: E402
from linux_figures import aim_on, cpu_seconds, run_seconds  # noqa: E402


def switches(pid, tid):
    """The thread's context switches; -1 once it has ended."""
    try:
        with open(f"/proc/{pid}/task/{tid}/status") as f:
            return sum(int(line.split()[1]) for line in f
                       if line.startswith(("voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:")))
    except FileNotFoundError:
        return -1


def thread_run(pid, tid):
    with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
        return int(f.read().split()[0]) / 1e9


def syscalls(tid, seconds):
    """strace -c's count per call over `seconds`."""
    traced = subprocess.run(["timeout", "-s", "INT", str(seconds), "strace", "-c", "-p", str(tid)],
                            capture_output=True, text=True)
    counts = {}
    for line in traced.stderr.splitlines():
        fields = line.split()
        if len(fields) >= 5 and re.fullmatch(r"[\d.]+", fields[0]) and fields[-1] != "total":
            counts[fields[-1]] = int(fields[3])
    if not counts:
        raise RuntimeError("strace counted nothing: " + traced.stderr[-300:])
    return counts


def measure(args, exe):
    args.exe = os.path.abspath(exe)
    world = World(args)
    try:
        program = Veltrane(world)
        program.wait_editor()
        pid = program.process.pid
        before = set(os.listdir(f"/proc/{pid}/task"))
        aim_on(program)
        # The poller is the thread that came with aiming and wakes most (the editor's requests
        # may have had a thread of their own for a while).
        time.sleep(1)
        new = sorted(set(os.listdir(f"/proc/{pid}/task")) - before)
        if not new:
            raise RuntimeError("aiming started no thread")
        first = {tid: switches(pid, tid) for tid in new}
        time.sleep(1)

        def woke(tid):
            now = switches(pid, tid)
            return now - first[tid] if now >= 0 else -1
        tid = max(new, key=woke)
        s0, r0, c0, a0 = switches(pid, tid), thread_run(pid, tid), cpu_seconds(pid), run_seconds(pid)
        time.sleep(args.seconds)
        wakes = (switches(pid, tid) - s0) / args.seconds
        ran = (thread_run(pid, tid) - r0) / args.seconds
        ticks, whole = (cpu_seconds(pid) - c0) / args.seconds, (run_seconds(pid) - a0) / args.seconds
        calls = syscalls(tid, args.seconds)
        program.stop()
    finally:
        world.close()
    rows = [("wake-ups of the poller per second", f"{wakes:.0f}"),
            ("run time per wake-up (µs)", f"{ran / wakes * 1e6:.1f}" if wakes else "-"),
            ("CPU of the poller, schedstat (% of one core)", f"{ran * 100:.2f}"),
            ("CPU of the program, schedstat (% of one core)", f"{whole * 100:.2f}"),
            ("CPU of the program, utime + stime (% of one core)", f"{ticks * 100:.2f}")]
    return rows, {name: count / args.seconds for name, count in calls.items()}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", action="append")
    parser.add_argument("--stand-in", default=os.path.join(HERE, "..", "build", "native", "tests", "linux",
                                                           "x_stand_in"))
    parser.add_argument("--seconds", type=int, default=10)
    parser.add_argument("--keep", action="store_true")
    args = parser.parse_args()
    exes = args.exe or [os.path.join(HERE, "..", "build", "native", "linux", "veltrane")]
    args.stand_in = os.path.abspath(args.stand_in)
    results = [measure(args, exe) for exe in exes]
    names = sorted({name for _, calls in results for name in calls})
    table = [(name, [rows[i][1] for rows, _ in results]) for i, (name, _) in enumerate(results[0][0])]
    table += [(f"{name} per second", [f"{calls.get(name, 0):.0f}" for _, calls in results]) for name in names]
    width = max(len(name) for name, _ in table)
    print(f"{'figure'.ljust(width)}  " + "  ".join(f"{'exe ' + str(i + 1):>8}" for i in range(len(exes))))
    for name, values in table:
        print(f"{name.ljust(width)}  " + "  ".join(f"{value:>8}" for value in values))
    for i, exe in enumerate(exes):
        print(f"exe {i + 1}: {exe}")


if __name__ == "__main__":
    main()
