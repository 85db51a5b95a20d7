#!/usr/bin/env python3
"""Load on the editor service, on 127.0.0.1 only, printed as tables.

  bench/service_load.py [--only imports,exit,headers,flood,previews] [[LABEL=]path/to/veltrane_host ...]
  (default build/native/tests/server/veltrane_host; with several hosts, the flood part gives
  rows for each, so an older build can be set beside the current one: before=/tmp/old/veltrane_host)

1. Latency of state reads, saves and previews, alone and while three 8-megapixel PNG
   imports run back to back.
2. Time from the "exit" action to the end of the program with eight imports running and queued.
3. 400 connections that each send 64 KiB of header a second and never end it, for 6 s:
   the program's resident memory growth and the latency of keyed requests meanwhile.
4. 1,000 requests made as the editor makes them, each on a new connection and sent 0-20 ms
   after connecting, while 300 (then 1,000) strangers keep connections open, half of them
   never sending a byte and half trickling an endless header, each opened again as soon as the
   program closes it: the requests that got no answer, and the resident memory growth.
5. A preview's round trip against the editor icon's (a static file of the same service), measured
   by wrk (Debian's `wrk`) on one kept-alive connection and on eight: p50 and p99 of each and the
   preview's p50 over the icon's (--only previews; not among the default parts).

Every part stops by itself; the service is a fresh veltrane_host for each part.
"""
import http.client
import json
import multiprocessing
import os
import random
import selectors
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


# The headers Chromium sends with the editor's fetch of /api/state (Host comes from http.client).
EDITOR_HEADERS = {
    "Connection": "keep-alive",
    "sec-ch-ua": '"Chromium";v="120", "Not?A_Brand";v="8"',
    "X-Veltrane-Key": "",
    "Content-Type": "application/json",
    "sec-ch-ua-mobile": "?0",
    "User-Agent": "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36",
    "sec-ch-ua-platform": '"Linux"',
    "Accept": "*/*",
    "Sec-Fetch-Site": "same-origin",
    "Sec-Fetch-Mode": "cors",
    "Sec-Fetch-Dest": "empty",
    "Accept-Language": "ru-RU,ru;q=0.9",
}


def strangers(port, count, seconds, started, stop, counter):
    """`count` strangers, each keeping one connection open: the even ones never send a byte, the
    odd ones send one more line of an endless header every 100 ms. A connection the program
    closes is opened again at once. Ends when `stop` is set or after `seconds`."""
    selector = selectors.DefaultSelector()
    opened = 0

    def open_one(i):
        nonlocal opened
        try:
            s = socket.create_connection((HOST, port), timeout=2)
        except OSError:
            return None
        s.setblocking(False)
        if i % 2:
            s.send(b"GET / HTTP/1.1\r\n")
        selector.register(s, selectors.EVENT_READ, i)
        opened += 1
        return s

    sockets = [open_one(i) for i in range(count)]
    started.set()
    end = time.time() + seconds
    next_line = time.time()
    while time.time() < end and not stop.is_set():
        for event, _ in selector.select(timeout=0.005):
            i = event.data
            try:
                gone = event.fileobj.recv(65536) == b""
            except OSError:
                gone = True
            if gone:
                selector.unregister(event.fileobj)
                event.fileobj.close()
                sockets[i] = open_one(i)
        for i in range(count):
            if sockets[i] is None:
                sockets[i] = open_one(i)
        if time.time() >= next_line:
            next_line += 0.1
            for i in range(1, count, 2):
                try:
                    if sockets[i] is not None:
                        sockets[i].send(b"X-Trickle: aaaaaaaa\r\n")
                except OSError:
                    pass  # seen closed by the selector
    counter.value = opened
    for s in sockets:
        if s is not None:
            s.close()


def editor_requests(port, key, count):
    """Requests on new connections, sent 0-20 ms after connecting (the delays spread evenly,
    in a fixed shuffled order). Returns (delay ms, answered, ms from sending to the answer)."""
    delays = [20 * i / (count - 1) for i in range(count)]
    random.Random(18).shuffle(delays)
    headers = dict(EDITOR_HEADERS, **{"X-Veltrane-Key": key})
    results = []
    for delay in delays:
        connection = http.client.HTTPConnection(HOST, port, timeout=10)
        answered, ms = False, 0.0
        try:
            connection.connect()
            time.sleep(delay / 1000)
            started = time.perf_counter()
            connection.request("GET", "/api/state", headers=headers)
            reply = connection.getresponse()
            reply.read()
            ms = (time.perf_counter() - started) * 1000
            answered = reply.status == 200
        except (OSError, http.client.HTTPException):
            pass
        finally:
            connection.close()
        results.append((delay, answered, ms))
    return results


def flood_row(label, binary, stranger_count, requests=1000):
    process, port, key = start_host(binary)
    for _ in range(5):
        request(port, key, "GET", "/api/state")
    time.sleep(0.5)
    before = rss_kib(process.pid)
    peak = [before]
    sampling = threading.Event()
    sampling.set()

    def sample():
        while sampling.is_set():
            peak[0] = max(peak[0], rss_kib(process.pid))
            time.sleep(0.05)

    sampler = threading.Thread(target=sample)
    sampler.start()
    started, stop = multiprocessing.Event(), multiprocessing.Event()
    counter = multiprocessing.Value("i", 0)
    # Long enough for the requests at 20 ms and more apiece; the flood ends by itself.
    seconds = requests * 0.04 + 5
    flood = multiprocessing.Process(target=strangers, args=(port, stranger_count, seconds, started, stop, counter))
    flood.start()
    started.wait(timeout=60)
    time.sleep(0.5)
    results = editor_requests(port, key, requests)
    stop.set()
    flood.join(timeout=seconds + 30)
    if flood.is_alive():
        flood.terminate()
        flood.join()
    sampling.clear()
    sampler.join()
    process.stdin.close()
    process.wait(timeout=30)

    def failed(low, high):
        picked = [r for r in results if low <= r[0] < high]
        return f"{sum(1 for r in picked if not r[1])} of {len(picked)}"
    times = [r[2] for r in results if r[1]] or [0.0]
    return (f"| {label:<14} | {stranger_count:>9} | {counter.value:>8} | {failed(0, 21):>12} | {failed(0, 5):>10} "
            f"| {failed(5, 10):>10} | {failed(10, 21):>10} | {statistics.median(times):>6.1f} | {percentile(times, 99):>6.1f} "
            f"| {(peak[0] - before) / 1024:>11.1f} |")


def flood_part(binaries):
    rows = []
    for given in binaries:
        label, _, binary = given.rpartition("=")
        for count in (300, 1000):
            rows.append(flood_row(label or "this build", binary, count))
    print("\neditor requests on new connections, sent 0-20 ms after connecting, during a flood of strangers")
    print("| build          | strangers | opened   | failed       | 0-5 ms     | 5-10 ms    | 10-20 ms   | p50 ms | p99 ms | memory MiB  |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    for line in rows:
        print(line)
    print("(opened: connections the strangers opened in all; failed: requests with no answer or not 200, "
          "by delay; p50/p99: sending to the last byte of the answer; memory: resident growth at peak)")


WRK_POST = """wrk.method = "POST"
wrk.headers["X-Veltrane-Key"] = "{key}"
wrk.headers["Content-Type"] = "application/json"
wrk.body = [==[{body}]==]
"""


def wrk_latencies(url, connections, seconds, script=None, key=None, missing_ok=False):
    """p50 and p99 in ms of wrk's latency distribution, and the number of requests; None for a
    route the program does not have when missing_ok (an older build set beside this one)."""
    command = ["wrk", f"-t{min(connections, 2)}", f"-c{connections}", f"-d{seconds}s", "--latency"]
    if key:
        command += ["-H", f"X-Veltrane-Key: {key}"]
    if script:
        command += ["-s", script]
    output = subprocess.run(command + [url], capture_output=True, text=True, check=True).stdout
    if "Non-2xx" in output and missing_ok:
        return None
    if "Non-2xx" in output:
        raise SystemExit(f"wrk: answers other than 200 from {url}:\n{output}")
    unit = {"us": 0.001, "ms": 1.0, "s": 1000.0}

    def value(label):
        line = next(l for l in output.splitlines() if l.strip().startswith(label))
        number = line.split()[1]
        for suffix in ("us", "ms", "s"):
            if number.endswith(suffix):
                return float(number[: -len(suffix)]) * unit[suffix]
        raise SystemExit(f"wrk: cannot read {line!r}")

    requests = int(next(l for l in output.splitlines() if "requests in" in l).split()[0])
    return value("50%"), value("99%"), requests


def previews_part(binary):
    process, port, key = start_host(binary)
    try:
        state = json.loads(request(port, key, "GET", "/api/state")[1])["State"]
        active = json.dumps(state["Profiles"][state["Active"]])
        base = f"http://{HOST}:{port}"
        # The smallest static file, a PNG like the preview: the icon, under the name the page gives it.
        page_text = request(port, key, "GET", "/")[1].decode()
        icon = "/" + page_text.split('rel="icon" type="image/png" href="', 1)[1].split('"', 1)[0]
        with tempfile.NamedTemporaryFile("w", suffix=".lua", delete=False) as script:
            script.write(WRK_POST.format(key=key, body=active))
        print(f"\npreview round trip against the icon ({icon}), wrk, 5 s each")
        print("| connections | icon p50 ms | icon p99 ms | preview p50 ms | preview p99 ms | active preview p50 ms | preview p50 / icon p50 |")
        print("|---|---|---|---|---|---|---|")
        for connections in (1, 8):
            page = wrk_latencies(base + icon, connections, 5)
            preview = wrk_latencies(base + "/api/preview", connections, 5, script=script.name)
            drawn = wrk_latencies(base + "/api/preview", connections, 5, key=key, missing_ok=True)
            print(f"| {connections} | {page[0]:.3f} | {page[1]:.3f} | {preview[0]:.3f} | {preview[1]:.3f} | "
                  f"{'none' if drawn is None else f'{drawn[0]:.3f}'} | {preview[0] / page[0]:.2f} |")
        print("(preview: POST /api/preview with the active profile, as the editor sends it on a change; "
              "active preview: GET /api/preview, the first picture)")
        os.unlink(script.name)
    finally:
        process.terminate()
        process.wait()


def main():
    arguments = sys.argv[1:]
    parts = {"imports", "exit", "headers", "flood"}
    if len(arguments) >= 2 and arguments[0] == "--only":
        parts = set(arguments[1].split(","))
        arguments = arguments[2:]
    binaries = arguments or ["build/native/tests/server/veltrane_host"]
    binary = binaries[0].rpartition("=")[2]
    print(f"cores: {os.cpu_count()}")
    if parts & {"imports", "exit"}:
        png = picture_png()
        print(f"8-MP picture: {len(png) / 1048576:.1f} MiB of PNG\n")
    if "imports" in parts:
        imports_part(binary, png)
    if "exit" in parts:
        exit_part(binary, png)
    if "headers" in parts:
        headers_part(binary)
    if "flood" in parts:
        flood_part(binaries)
    if "previews" in parts:
        previews_part(binary)


if __name__ == "__main__":
    main()
