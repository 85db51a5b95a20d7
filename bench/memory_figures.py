#!/usr/bin/env python3
"""Veltrane.exe's idle memory and CPU under Wine against an empty Win32 program, side by side.

Runs, in one Wine prefix on one private Xvfb (the World of tests/shell/wine_e2e.py), with the
Wine server kept running between starts (by the world's desktop anchor) so each start finds it
warm:

  empty_window.exe   a layered 64 x 64 window and a message loop, nothing else
  Veltrane.exe       started as the player starts it (the editor's address goes to the test's
                     xdg-open stand-in), crosshair shown, tray icon and hotkeys on

one after the other, --rounds times (alternating), each left alone for --idle seconds once its
first pixels are on screen and --settle seconds have passed. Of the Linux process that hosts
the exe (wine execs its loader in place, so it is the process started) it reads:

  RSS      VmRSS of /proc/<pid>/status: what the filed figures used
  PSS      Pss of /proc/<pid>/smaps_rollup: pages shared with other processes (the Wine
           libraries that wineserver, explorer.exe and the world's desktop_anchor.exe map
           too) counted by share
  threads  the process's tasks (Wine runs each Windows thread as one)
  ticks    utime + stime of /proc/<pid>/stat over the idle seconds, in clock ticks (1/100 s)

then a table of where the resident memory goes (smaps, by mapping): the exe's image, the
Windows DLLs, the Unix libraries, Wine's Unix heap, the thread stacks (the anonymous mappings
that hold a thread's stack pointer, from /proc/<pid>/task/<tid>/syscall) and other anonymous
memory (the Windows heaps, bitmaps, buffers), with the libraries that differ most.

    bench/memory_figures.py --exe build/windows/shell/Veltrane.exe --helpers build/windows/tests/shell
                            [--exe before=OTHER/Veltrane.exe] [--rounds 2] [--idle 30]

Give --exe NAME=PATH more than once to set builds side by side; they take turns with the empty
program in every round. --editor adds each build once more, asked one editor request (the
page's first) before its idle seconds: what stays after the editor was open. Standard library only. Needs to read other processes' /proc files
(root, or the same user with ptrace allowed).
"""
import argparse
import collections
import os
import re
import statistics
import subprocess
import sys
import time
import types
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "shell"))
from wine_e2e import SCREEN_H, SCREEN_W, World, wait_for, widget_family  # noqa: E402

EMPTY = "empty_window.exe"
MAPPING = re.compile(r"^([0-9a-f]+)-([0-9a-f]+) \S+ \S+ \S+ \S+\s*(.*)$")


def read(path):
    with open(path) as f:
        return f.read()


def status_kib(pid, field):
    for line in read(f"/proc/{pid}/status").splitlines():
        if line.startswith(field + ":"):
            return int(line.split()[1])
    raise RuntimeError(f"no {field} for {pid}")


def pss_kib(pid):
    for line in read(f"/proc/{pid}/smaps_rollup").splitlines():
        if line.startswith("Pss:"):
            return int(line.split()[1])
    raise RuntimeError(f"no Pss for {pid}")


def ticks(pid):
    fields = read(f"/proc/{pid}/stat").rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime, stime: fields 14 and 15 of stat(5)


def stack_pointers(pid):
    """Where each thread's stack pointer is now (a Wine thread waits on its Unix-side stack,
    which Wine keeps in the same mapping as the thread's Windows stack)."""
    pointers = []
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            words = read(f"/proc/{pid}/task/{task}/syscall").split()
        except OSError:
            continue
        if len(words) >= 3 and words[0] != "running":
            pointers.append(int(words[-2], 16))
    return pointers


def kind_of(name, low, high, pointers, exe):
    if not name:
        return "thread stacks" if any(low <= sp < high for sp in pointers) else "other anonymous"
    if name == "[heap]":
        return "Wine's Unix heap"
    if os.path.basename(name).lower() == exe.lower():
        return "the exe's image"
    if name.lower().endswith(".dll") or name.lower().endswith(".exe"):
        return "Windows DLLs"
    if ".so" in os.path.basename(name):
        return "Unix libraries"
    return "other"


def resident_map(pid, exe):
    """Resident KiB by kind, and by library name."""
    pointers = stack_pointers(pid)
    kinds, libraries = collections.Counter(), collections.Counter()
    kind = name = None
    for line in read(f"/proc/{pid}/smaps").splitlines():
        match = MAPPING.match(line)
        if match:
            low, high, name = int(match.group(1), 16), int(match.group(2), 16), match.group(3)
            kind = kind_of(name, low, high, pointers, exe)
        elif line.startswith("Rss:"):
            kib = int(line.split()[1])
            kinds[kind] += kib
            if kind in ("Windows DLLs", "Unix libraries"):
                libraries[os.path.basename(name)] += kib
    return kinds, libraries


def centre(display):
    result = subprocess.run(["import", "-display", display, "-window", "root", "-depth", "8", "-crop",
                             f"1x1+{SCREEN_W // 2}+{SCREEN_H // 2}", "ppm:-"], capture_output=True)
    return tuple(result.stdout[-3:]) if result.returncode == 0 and len(result.stdout) >= 3 else (0, 0, 0)


def visit_editor(world, urls_before):
    """One request of the editor's first page load, with the run's key, as the browser makes it."""
    assert wait_for(lambda: world.url_count() > urls_before, 30), "the editor was never opened"
    with open(world.urls) as f:
        base, key = f.read().split()[-1].split("/#", 1)
    request = urllib.request.Request(base + "/api/state", headers={"X-Veltrane-Key": key})
    with urllib.request.urlopen(request, timeout=10) as response:
        assert response.status == 200, response.status


def sample(world, name, path, args, editor=False):
    """One start, idle, measured, ended: a dict of figures. `editor`: the editor's service is
    asked once before the idle seconds, as a page that was opened and closed leaves it."""
    expected = (lambda pixel: pixel == (255, 0, 255)) if name == EMPTY else (lambda pixel: pixel != (0, 0, 0))
    urls_before = world.url_count()
    # The last program's window has to be gone first, or its pixels would count as this one's.
    if not wait_for(lambda: centre(world.display) == (0, 0, 0), 10, 0.1):
        raise RuntimeError("the screen centre did not clear between programs")
    process = subprocess.Popen(["wine", path], env=world.env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        if not wait_for(lambda: expected(centre(world.display)), 30, 0.05):
            raise RuntimeError(f"{name} never showed its pixels")
        if editor:
            visit_editor(world, urls_before)
        time.sleep(args.settle)
        pid = process.pid
        before = ticks(pid)
        time.sleep(args.idle)
        used = ticks(pid) - before
        if process.poll() is not None:
            raise RuntimeError(f"{name} ended while idle")
        kinds, libraries = resident_map(pid, os.path.basename(path))
        return {"rss": status_kib(pid, "VmRSS"), "pss": pss_kib(pid), "threads": status_kib(pid, "Threads"),
                "ticks": used, "kinds": kinds, "libraries": libraries}
    finally:
        process.kill()
        process.wait()


def mib(kib):
    return f"{kib / 1024:.1f}"


def print_figures(names, samples, idle):
    print(f"\n{'program':<22} {'round':>5} {'RSS MiB':>8} {'+RSS':>6} {'PSS MiB':>8} {'+PSS':>6} "
          f"{'threads':>7} {f'ticks/{idle}s':>10}")
    for index, rounds in enumerate(zip(*(samples[name] for name in names))):
        empty = rounds[0]
        for name, figures in zip(names, rounds):
            extra_rss = "" if name == EMPTY else f"+{mib(figures['rss'] - empty['rss'])}"
            extra_pss = "" if name == EMPTY else f"+{mib(figures['pss'] - empty['pss'])}"
            print(f"{name:<22} {index + 1:>5} {mib(figures['rss']):>8} {extra_rss:>6} {mib(figures['pss']):>8} "
                  f"{extra_pss:>6} {figures['threads']:>7} {figures['ticks']:>10}")


def print_breakdown(names, samples):
    """Where it goes: medians over the rounds, KiB."""
    def median(name, key, part):
        return statistics.median(s[key][part] for s in samples[name])
    kinds = sorted({k for name in names for s in samples[name] for k in s["kinds"]})
    print(f"\n{'resident KiB by kind (median)':<34}" + "".join(f"{n[:16]:>17}" for n in names))
    for kind in kinds:
        print(f"{kind:<34}" + "".join(f"{median(n, 'kinds', kind):>17.0f}" for n in names))
    libraries = collections.Counter()
    for name in names[1:]:
        for library in {lib for s in samples[name] for lib in s["libraries"]}:
            gap = abs(median(name, "libraries", library) - median(EMPTY, "libraries", library))
            libraries[library] = max(libraries[library], gap)
    print(f"\n{'libraries that differ most (KiB)':<34}" + "".join(f"{n[:16]:>17}" for n in names))
    for library, gap in libraries.most_common(14):
        if gap < 32:
            break
        print(f"{library[:33]:<34}" + "".join(f"{median(n, 'libraries', library):>17.0f}" for n in names))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", action="append", required=True, help="PATH or NAME=PATH; more than once side by side")
    parser.add_argument("--helpers", required=True)
    parser.add_argument("--rounds", type=int, default=2)
    parser.add_argument("--idle", type=int, default=30, help="seconds of idle measured")
    parser.add_argument("--settle", type=float, default=5.0, help="seconds after the first pixels before measuring")
    parser.add_argument("--editor", action="store_true",
                        help="each build also once more with one editor request before the idle seconds")
    parser.add_argument("--keep", action="store_true")
    args = parser.parse_args()
    programs = [(EMPTY, os.path.join(os.path.abspath(args.helpers), "empty_window.exe"), False)]
    for given in args.exe:
        name, _, path = given.rpartition("=")
        name = name or os.path.basename(path)
        programs.append((name, os.path.abspath(path), False))
        if args.editor:
            programs.append((name + ", editor used", os.path.abspath(path), True))
    world_args = types.SimpleNamespace(exe=programs[1][1], helpers=os.path.abspath(args.helpers), keep=args.keep,
                                       family=widget_family())
    world = World(world_args)
    try:
        # One start of each before the rounds: the first start of a program in a prefix writes
        # its registry keys and files.
        for path in dict.fromkeys(path for _, path, _ in programs):
            sample(world, os.path.basename(path), path, types.SimpleNamespace(settle=0, idle=0))
        samples = {name: [] for name, _, _ in programs}
        for index in range(args.rounds):
            for name, path, editor in programs:
                figures = sample(world, name, path, args, editor)
                samples[name].append(figures)
                print(f"# round {index + 1} {name}: RSS {mib(figures['rss'])} MiB, PSS {mib(figures['pss'])} MiB, "
                      f"{figures['threads']} threads, {figures['ticks']} ticks", flush=True)
        names = [name for name, _, _ in programs]
        print_figures(names, samples, args.idle)
        print_breakdown(names, samples)
    finally:
        world.close()


if __name__ == "__main__":
    main()
