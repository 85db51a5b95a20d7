#!/usr/bin/env python3
"""Writes linux/start.order, the functions of veltrane that its start and the idle program run,
which the link places together (linux/CMakeLists.txt says why). Runs the built program under
Valgrind's callgrind on a private Xvfb with a compositor, a session bus and a tray watcher
whose host is present (tests/linux/linux_e2e.py's World), as the player's first autostart
finds it; the count is taken once the crosshair has been shown for a few seconds, then the
program ends. Run it after a change to what start-up does, and commit the file with it: a
stale file costs memory, never correctness.

    scripts/start-order.py [--exe build/native/linux/veltrane]
                           [--stand-in build/native/tests/linux/x_stand_in]
                           [--watcher build/native/tests/linux/tray/tray_watcher] [--idle 20]

Needs valgrind (scripts/setup.sh installs it).
"""
import argparse
import glob
import os
import re
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..")
sys.path.insert(0, os.path.join(ROOT, "tests", "linux"))
from linux_e2e import Veltrane, World  # noqa: E402

# callgrind's compressed names: "fn=(12) name" gives a number its name, "fn=(12)" uses it;
# "ob=" likewise for the object the following functions are in. "cfn="/"cob=" name callees.
NAMED = re.compile(r"^(c?)(ob|fn)=\((\d+)\)(?: (.*))?$")


def functions_run(profile, program):
    """The mangled names of the program's own functions in a callgrind profile, first seen first."""
    objects, functions, order = {}, {}, []
    current = None
    with open(profile, errors="replace") as f:
        for line in f:
            match = NAMED.match(line.rstrip("\n"))
            if not match:
                continue
            callee, kind, number, name = match.groups()
            names = objects if kind == "ob" else functions
            if name is not None:
                names[number] = name
            if callee:
                continue
            if kind == "ob":
                current = objects.get(number)
            elif current == program:
                # callgrind marks recursion levels with 'N after the name.
                function = functions.get(number, "").split("'")[0]
                # Code without a symbol (the PLT) is named by its address: nothing to place.
                if function and not function.startswith("0x") and function not in order:
                    order.append(function)
    return order


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", default=os.path.join(ROOT, "build", "native", "linux", "veltrane"))
    parser.add_argument("--stand-in", default=os.path.join(ROOT, "build", "native", "tests", "linux", "x_stand_in"))
    parser.add_argument("--watcher", default=os.path.join(ROOT, "build", "native", "tests", "linux", "tray",
                                                          "tray_watcher"))
    parser.add_argument("--idle", type=int, default=20)
    parser.add_argument("--keep", action="store_true")
    args = parser.parse_args()
    program = os.path.abspath(args.exe)
    out = tempfile.mkdtemp(prefix="veltrane-start-order-")
    wrapper = os.path.join(out, "veltrane")
    with open(wrapper, "w") as f:
        f.write(f"#!/bin/sh\nexec valgrind --tool=callgrind --demangle=no "
                f"--callgrind-out-file={out}/callgrind.%p {program} \"$@\"\n")
    os.chmod(wrapper, 0o755)
    args.exe, args.stand_in = wrapper, os.path.abspath(args.stand_in)
    world = World(args)
    try:
        watcher = subprocess.Popen([os.path.abspath(args.watcher)], env=world.env, stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, text=True)
        world.processes.append(watcher)
        if watcher.stdout.readline().strip() != "ready":
            raise RuntimeError("the tray watcher did not come up")
        world.start_game()
        veltrane = Veltrane(world, "--autostart")
        time.sleep(args.idle)  # under callgrind the start takes seconds; then it idles
        dumped = subprocess.run(["callgrind_control", "--dump", str(veltrane.process.pid)], capture_output=True,
                                text=True, timeout=60)
        if dumped.returncode != 0:
            raise RuntimeError("callgrind_control: " + dumped.stderr)
        veltrane.stop(timeout=60)
    finally:
        world.close()
    dumps = sorted(glob.glob(os.path.join(out, "callgrind.*.1")))
    if not dumps:
        raise RuntimeError("callgrind wrote no dump in " + out)
    order = functions_run(dumps[0], program)
    if len(order) < 50:
        raise RuntimeError(f"only {len(order)} functions of {program} ran: not the program's start")
    with open(os.path.join(ROOT, "linux", "start.order"), "w") as f:
        f.write("\n".join(order) + "\n")
    print(f"linux/start.order: {len(order)} functions")


if __name__ == "__main__":
    main()
