#!/usr/bin/python3
"""Measures the page in Debian's headless chromium on 127.0.0.1 (make
bench-web):

- bytes on the wire of a first visit: everything the server sent, headers
  included, from a fresh browser profile's first visit until the service
  worker has kept the page (its own downloads included), counted by the
  server itself, which compresses what it sends as a host serving
  precompressed files does: gzip -9 to a browser that accepts gzip, and a
  second time brotli -q 11 (sent as br, whether the browser offers it or
  not: a browser on HTTPS does); and once as the files are;
- the time to the first frame: from the start of navigation to the first
  browser frame after Qt's first paint, from the plain server with the
  browser's cache off, RUNS times (5 unless given);
- each file of the page as it is, gzip -9 and brotli -q 11, as the build
  writes them beside it;
- a first and a second visit on Lighthouse's slow 4G as DevTools apply it
  (562.5 ms of latency, 1474.56 kbit/s down, 675 up, the processor 4 times
  slower) on a 412 x 823 phone at ratio 1.75, behind a host serving the
  precompressed gzip files: the time to the first frame, three rounds, each
  in a fresh browser, the second visit from what the first one kept;
- Lighthouse's four scores (npm, platforms/web/web-tools), three runs on
  its phone and three on the desktop, behind the same host.

    measure_web.py PAGE_DIR WEB_TOOLS [RUNS]
"""

import gzip
import http.server
import os
import statistics
import sys
import threading
import urllib.parse

import brotli
import json
import subprocess
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "platforms", "web"))
from devtools import CHROMIUM, Browser, StaticServer  # noqa: E402

page_dir, tools = sys.argv[1:3]
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5

ENCODINGS = {
    "gzip -9": ("gzip", lambda data: gzip.compress(data, compresslevel=9, mtime=0)),
    "brotli -q 11": ("br", lambda data: brotli.compress(data, quality=11)),
    "as they are": (None, None),
}


class _Counted:
    """A response stream that counts what is written to it."""

    def __init__(self, stream):
        self.stream, self.count = stream, 0

    def write(self, data):
        self.count += len(data)
        return self.stream.write(data)

    def __getattr__(self, name):
        return getattr(self.stream, name)


class CountingServer(StaticServer):
    """The page's files, compressed one way, and the bytes it sent for each
    request: status line, headers and body. Python's server answers one
    request per connection."""

    def __init__(self, folder, encoding):
        super().__init__(folder)
        self.sent = []
        self.offered = set()
        lock = threading.Lock()
        server = self
        name, compress = ENCODINGS[encoding]

        class Handler(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def setup(self):
                super().setup()
                self.wfile = _Counted(self.wfile)

            def finish(self):
                super().finish()
                with lock:
                    server.sent.append((urllib.parse.urlsplit(getattr(self, "path", "?")).path,
                                        self.wfile.count))

            def do_GET(self):
                with lock:
                    server.offered.add(self.headers.get("Accept-Encoding", ""))
                path = self.translate_path(self.path)
                if os.path.isdir(path):
                    path = os.path.join(path, "index.html")
                if not compress or not os.path.isfile(path):
                    return super().do_GET()
                with open(path, "rb") as f:
                    body = compress(f.read())
                self.send_response(200)
                self.send_header("Content-Type", self.guess_type(path))
                self.send_header("Content-Encoding", name)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

        self.httpd.RequestHandlerClass = lambda *args: Handler(*args, directory=folder)


def started(page, timeout=60):
    return page.wait_for("performance.getEntriesByName('first-frame').length > 0", timeout)


def first_visit(encoding):
    """Bytes the server sent for each path on a first visit."""
    with CountingServer(page_dir, encoding) as server, Browser() as browser:
        page = browser.page
        for domain in ("Page", "Runtime"):
            page.send(domain + ".enable")
        page.send("Emulation.setDeviceMetricsOverride", width=760, height=560,
                  deviceScaleFactor=1, mobile=False)
        if not page.navigate(server.url + "index.html") or not started(page):
            sys.exit("measure_web: the window did not appear")
        # Until the service worker has taken over and kept the page.
        if not page.wait_for("navigator.serviceWorker.controller !== null", 30):
            sys.exit("measure_web: the service worker did not take over")
        page.pump(1.0)
        sizes = {}
        for path, sent in server.sent:
            sizes.setdefault(path, []).append(sent)
        return sizes, server.offered


wire, offered = {}, set()
for label in ENCODINGS:
    wire[label], asked = first_visit(label)
    offered |= asked
print("a first visit's requests and the bytes sent for them (%s):" % " / ".join(ENCODINGS))
plain = wire["as they are"]
for path in sorted(plain, key=lambda p: -sum(plain[p])):
    print("  %-24s %s  %s" % (path, len(plain[path]),
                              "  ".join("%10d" % sum(wire[label].get(path, [0]))
                                        for label in ENCODINGS)))
for label, sizes in wire.items():
    total = sum(sum(v) for v in sizes.values())
    print("bytes on the wire, first visit, %s: %d (%.3f MB)" % (label, total, total / 1e6))
print("chromium offered: Accept-Encoding %s" % " | ".join(sorted(offered)))

with Browser() as browser, StaticServer(page_dir) as server:
    page = browser.page
    for domain in ("Page", "Runtime", "Network"):
        page.send(domain + ".enable")
    page.send("Network.setCacheDisabled", cacheDisabled=True)
    page.send("Network.setBypassServiceWorker", bypass=True)
    page.send("Emulation.setDeviceMetricsOverride", width=760, height=560, deviceScaleFactor=1,
              mobile=False)
    times = []
    for _ in range(runs):
        page.events.clear()
        if not page.navigate(server.url + "index.html") or not started(page):
            sys.exit("measure_web: the window did not appear")
        page.pump(0.3)
        times.append(page.evaluate("performance.getEntriesByName('first-frame')[0].startTime"))
print("time to first frame, %d loads on 127.0.0.1: %s ms" % (
    runs, ", ".join("%.0f" % t for t in times)))
print("time to first frame: median %.0f ms, fastest %.0f ms, slowest %.0f ms" % (
    statistics.median(times), min(times), max(times)))


# --- each file, as it is and compressed --------------------------------------
print("each file of the page: bytes as it is, gzip -9, brotli -q 11:")
for name in sorted(os.listdir(page_dir), key=lambda n: -os.path.getsize(os.path.join(page_dir, n))
                   if os.path.isfile(os.path.join(page_dir, n)) else 0):
    path = os.path.join(page_dir, name)
    if not os.path.isfile(path) or name.endswith((".gz", ".br")):
        continue
    sizes = [os.path.getsize(path)] + [os.path.getsize(path + s) if os.path.isfile(path + s)
                                       else None for s in (".gz", ".br")]
    print("  %-24s %10d %10s %10s" % (name, sizes[0], *("-" if v is None else v
                                                         for v in sizes[1:])))

# --- a first and a second visit on slow 4G -------------------------------------
SLOW_4G = dict(offline=False, latency=562.5, downloadThroughput=1474.56 * 1024 / 8,
               uploadThroughput=675 * 1024 / 8)


def visits():
    """The times to the first frame of a first visit and of the next one."""
    with StaticServer(page_dir, precompressed=("gzip",)) as server, Browser() as browser:
        page = browser.page
        for domain in ("Page", "Runtime", "Network"):
            page.send(domain + ".enable")
        page.send("Emulation.setDeviceMetricsOverride", width=412, height=823,
                  deviceScaleFactor=1.75, mobile=True)
        page.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        page.send("Emulation.setCPUThrottlingRate", rate=4)
        page.send("Network.emulateNetworkConditions", **SLOW_4G)
        times = []
        for visit in ("first", "second"):
            if not page.navigate(server.url + "index.html", 120) or not started(page, 120):
                sys.exit("measure_web: the window did not appear on the %s visit" % visit)
            times.append(page.evaluate(
                "performance.getEntriesByName('first-frame')[0].startTime") / 1000)
            if visit == "first" and not page.wait_for(
                    "navigator.serviceWorker.controller !== null", 60):
                sys.exit("measure_web: the service worker did not take over")
            page.pump(1.0)
        return times


rounds = [visits() for _ in range(3)]
print("slow 4G behind gzip, a 412 px phone, the processor 4x slower: time to the first frame")
print("  first visit: %s s" % ", ".join("%.1f" % r[0] for r in rounds))
print("  second visit: %s s" % ", ".join("%.1f" % r[1] for r in rounds))

# --- Lighthouse -------------------------------------------------------------------
CATEGORIES = ("performance", "accessibility", "best-practices", "seo")


def lighthouse(url, form):
    flags = ["--headless=new", "--enable-unsafe-swiftshader"]
    if os.geteuid() == 0:
        flags.append("--no-sandbox")
    with tempfile.TemporaryDirectory(prefix="driftdots-lighthouse-") as scratch:
        out = os.path.join(scratch, "report.json")
        command = ["node", os.path.join(tools, "node_modules", "lighthouse", "cli", "index.js"),
                   url, "--output=json", "--output-path=" + out, "--quiet",
                   "--chrome-flags=" + " ".join(flags)]
        if form == "desktop":
            command.append("--preset=desktop")
        subprocess.run(command, env=dict(os.environ, CHROME_PATH=CHROMIUM, TMPDIR=scratch),
                       check=True, capture_output=True, timeout=300)
        with open(out, encoding="utf-8") as f:
            report = json.load(f)
    scores = [round(100 * (report["categories"][c]["score"] or 0)) for c in CATEGORIES]
    lcp = report["audits"]["largest-contentful-paint"]["numericValue"] / 1000
    return scores, lcp


with StaticServer(page_dir, precompressed=("gzip",)) as server:
    for form in ("mobile", "desktop"):
        print("Lighthouse, %s, behind gzip (%s):" % (form, ", ".join(CATEGORIES)))
        for run in range(3):
            scores, lcp = lighthouse(server.url + "index.html", form)
            print("  run %d: %s (largest paint %.1f s)" % (run + 1, " ".join(map(str, scores)),
                                                         lcp))
