#!/usr/bin/env python3
"""Load on the editor service, on 127.0.0.1 only, printed as tables.

  bench/service_load.py [path/to/veltrane_host]   (default build/native/tests/server/veltrane_host)

1. Latency of state reads, saves and previews, alone and while three 8-megapixel PNG
   imports run back to back.
2. Time from the "exit" action to the end of the program with eight imports running and queued.
3. 400 connections that each send 64 KiB of header a second and never end it, for 6 s:
   the program's resident memory growth and the latency of keyed requests meanwhile.

Every part stops by itself; the service is a fresh veltrane_host for each part.
"""
import http.client
import json
import multiprocessing
import os
import socket
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

HOST = "127.0.0.1"


def start_host(binary):
    folder = tempfile.mkdtemp(prefix="veltrane-load-")
    process = subprocess.Popen([binary, folder], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    url = process.stdout.readline().strip()  # http://127.0.0.1:PORT/#KEY
    address, key = url[len("http://"):].split("/#")
    return process, int(address.split(":")[1]), key


def request(port, key, method, path, body=None, timeout=30, connection=None):
    own = connection is None
    if own:
        connection = http.client.HTTPConnection(HOST, port, timeout=timeout)
    headers = {"Host": f"{HOST}:{port}", "X-Veltrane-Key": key}
    started = time.perf_counter()
    connection.request(method, path, body=body, headers=headers)
    reply = connection.getresponse()
    data = reply.read()
    elapsed = (time.perf_counter() - started) * 1000
    if own:
        connection.close()
    return reply.status, data, elapsed


def picture_png(width=3264, height=2448):
    """An 8-megapixel RGBA picture that compresses well below the 8 MiB upload limit."""
    line = bytes(v for x in range(width) for v in (x & 255, (x >> 4) & 255, 128, 255))
    rows = b"".join(b"\0" + line for _ in range(height))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b"")


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, max(0, round(p / 100 * len(ordered)) - 1))]


def row(name, values):
    return f"| {name:<34} | {len(values):>5} | {statistics.median(values):>8.1f} | {percentile(values, 99):>8.1f} | {max(values):>8.1f} |"


def quick_requests(port, key, state_body, preview_body, count):
    reads, saves, previews = [], [], []
    connection = http.client.HTTPConnection(HOST, port, timeout=30)
    revision = json.loads(request(port, key, "GET", "/api/state", connection=connection)[1])["Revision"]
    for _ in range(count):
        status, _, ms = request(port, key, "GET", "/api/state", connection=connection)
        reads.append(ms)
        status, data, ms = request(port, key, "PUT", "/api/state",
                                   json.dumps({"State": state_body, "Revision": revision}), connection=connection)
        if status == 200:
            revision = int(data)
        saves.append(ms)
        status, _, ms = request(port, key, "POST", "/api/preview", preview_body, connection=connection)
        previews.append(ms)
        time.sleep(0.05)
    connection.close()
    return reads, saves, previews


def imports_part(binary, png):
    process, port, key = start_host(binary)
    state = json.loads(request(port, key, "GET", "/api/state")[1])["State"]
    preview = json.dumps(state["Profiles"][0])
    alone = quick_requests(port, key, state, preview, 20)
    running = threading.Event()
    running.set()
    import_times = []

    def importer():
        while running.is_set():
            status, _, ms = request(port, key, "POST", "/api/images", png, timeout=120)
            import_times.append(ms)

    threads = [threading.Thread(target=importer) for _ in range(3)]
    for t in threads:
        t.start()
    time.sleep(0.5)
    loaded = quick_requests(port, key, state, preview, 40)
    running.clear()
    for t in threads:
        t.join()
    process.stdin.close()
    process.wait(timeout=30)
    print("| requests (ms)                      | count |      p50 |      p99 |      max |")
    print("|---|---|---|---|---|")
    for name, values in zip(("state read", "state save", "preview"), alone):
        print(row(name + ", idle", values))
    for name, values in zip(("state read", "state save", "preview"), loaded):
        print(row(name + ", during 3 imports", values))
    print(row("8-MP import", import_times))


def exit_part(binary, png):
    process, port, key = start_host(binary)
    threads = [threading.Thread(target=lambda: _quiet(request, port, key, "POST", "/api/images", png, 120))
               for _ in range(8)]
    for t in threads:
        t.start()
    time.sleep(0.3)  # the uploads are in: one or more decoding, the rest queued
    started = time.perf_counter()
    status, _, _ = request(port, key, "POST", "/api/action", json.dumps({"Action": "exit"}))
    process.wait(timeout=120)
    ended = (time.perf_counter() - started) * 1000
    for t in threads:
        t.join()
    print(f"\nexit with 8 imports under way (answer {status}): the program ended {ended:.0f} ms after the request")


def _quiet(function, *args):
    try:
        function(*args)
    except (OSError, http.client.HTTPException):
        pass


def junk_sender(port, connections, seconds, chunk, period, counter):
    """Keeps `connections` sockets sending `chunk` bytes of an endless header each period."""
    end = time.time() + seconds
    sockets = [None] * connections
    payload = b"X-Endless: " + b"a" * chunk
    opened = 0
    while time.time() < end:
        tick = time.time()
        for i in range(connections):
            try:
                if sockets[i] is None:
                    s = socket.create_connection((HOST, port))
                    s.setblocking(False)
                    s.send(b"GET / HTTP/1.1\r\n")
                    sockets[i] = s
                    opened += 1
                sockets[i].send(payload)
            except (BlockingIOError, InterruptedError):
                pass
            except OSError:
                if sockets[i] is not None:
                    sockets[i].close()
                sockets[i] = None
        time.sleep(max(0, period - (time.time() - tick)))
    counter.value = opened
    for s in sockets:
        if s is not None:
            s.close()


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def headers_part(binary):
    process, port, key = start_host(binary)
    for _ in range(5):
        request(port, key, "GET", "/api/state")
    time.sleep(0.5)
    before = rss_kib(process.pid)
    counter = multiprocessing.Value("i", 0)
    seconds = 6
    junk = multiprocessing.Process(target=junk_sender, args=(port, 400, seconds, 6554, 0.1, counter))
    junk.start()
    peak = before
    fresh, kept = [], []
    failures = 0
    keep = http.client.HTTPConnection(HOST, port, timeout=10)
    request(port, key, "GET", "/api/state", connection=keep)
    end = time.time() + seconds
    while time.time() < end:
        try:
            fresh.append(request(port, key, "GET", "/api/state", timeout=10)[2])
            kept.append(request(port, key, "GET", "/api/state", connection=keep)[2])
        except (OSError, http.client.HTTPException):
            failures += 1
        peak = max(peak, rss_kib(process.pid))
        time.sleep(0.1)
    junk.join()
    process.stdin.close()
    process.wait(timeout=30)
    print(f"\n400 connections x 64 KiB of header a second for {seconds} s ({counter.value} connections opened in all)")
    print(f"resident memory: {before / 1024:.1f} MiB before, {peak / 1024:.1f} MiB at peak, growth {(peak - before) / 1024:.1f} MiB")
    print("| keyed GET /api/state (ms)          | count |      p50 |      p99 |      max |")
    print("|---|---|---|---|---|")
    if fresh:
        print(row("new connection each", fresh))
    if kept:
        print(row("kept-alive connection", kept))
    print(f"keyed requests that failed: {failures}")


def main():
    binary = sys.argv[1] if len(sys.argv) > 1 else "build/native/tests/server/veltrane_host"
    png = picture_png()
    print(f"8-MP picture: {len(png) / 1048576:.1f} MiB of PNG, cores: {os.cpu_count()}\n")
    imports_part(binary, png)
    exit_part(binary, png)
    headers_part(binary)


if __name__ == "__main__":
    main()
