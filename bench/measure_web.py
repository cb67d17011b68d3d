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
  its phone and three on the desktop, behind the same host;
- the CPU the page costs while its dots move at 50, 250 and 1000 ms, and
  stopped, beside a bare page that does the same visible work on a 2D
  canvas, in headless chromium and in firefox-esr on a private X desktop
  (see cpu_beside_a_bare_page).

    measure_web.py PAGE_DIR WEB_TOOLS [RUNS]
"""

import gzip
import http.server
import os
import shutil
import statistics
import sys
import threading
import time
import urllib.parse

import brotli
import json
import subprocess
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "platforms", "web"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
import window_layout  # noqa: E402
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


# --- the CPU while it runs, beside a bare 2D-canvas page --------------------------
#
# The page with its dots moving at 50, 250 and 1000 ms, and stopped, against
# a bare page that does the same visible work in the least a page can: a
# canvas of the window's size, its picture cleared and three 8-px dots drawn
# on each tick, with a 2D context. In headless chromium, and in firefox-esr
# on the private X desktop make bench-web runs this in (tests/x_session.sh),
# each page in a browser of its own, started anew, by turns, so that
# whatever else the machine does falls on both. The CPU is the whole
# browser's: utime and stime of its first process and every descendant
# (renderers, GPU and utility processes, content processes), from /proc,
# children that ended included. CPU_ROUNDS (3) rounds; CPU_SECONDS (10) s
# for each measurement, twice as long at 1000 ms, where there is least to
# count. Where the window's controls are comes from the layout the build
# wrote, WINDOW_LAYOUT.

CPU_INTERVALS = (50, 250, 1000, None)  # None: stopped
BARE_PAGE = """<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>a bare canvas</title><link rel="icon" href="data:,">
<style>body { margin: 24px; background: #f6f6f6; }
canvas { display: block; width: %(width)dpx; height: %(height)dpx; }</style></head>
<body><canvas></canvas><script>
"use strict";
const canvas = document.querySelector("canvas"), ratio = devicePixelRatio;
canvas.width = Math.round(%(width)d * ratio);
canvas.height = Math.round(%(height)d * ratio);
const g = canvas.getContext("2d");
g.scale(ratio, ratio);
g.fillStyle = "#efefef";
g.fillRect(0, 0, %(width)d, %(height)d);
const [left, upper, width, height] = [%(left)d, %(top)d, %(inner_width)d, %(inner_height)d];
const random = (low, high) => low + Math.floor(Math.random() * (high - low + 1));
const dots = [0, 1, 2].map(() => ({ x: random(0, width), y: random(0, height),
    vx: random(-10, 10), vy: random(-10, 10), rgb: [random(0, 255), random(0, 255), random(0, 255)] }));
function bounce(value, speed, high) {
    value += speed;
    return value < 0 || value > high ? [Math.max(0, Math.min(high, value)), -speed] : [value, speed];
}
let ticks = 0;
function tick() {
    ticks++;
    g.fillStyle = "#efefef";
    g.fillRect(left, upper, width, height);
    for (const dot of dots) {
        [dot.x, dot.vx] = bounce(dot.x, dot.vx, width);
        [dot.y, dot.vy] = bounce(dot.y, dot.vy, height);
        dot.rgb = dot.rgb.map((c) => (c + random(-15, 15) + 256) %% 256);
        g.fillStyle = "rgb(" + dot.rgb.join(",") + ")";
        g.beginPath();
        g.arc(left + dot.x, upper + dot.y, 4, 0, 2 * Math.PI);
        g.fill();
    }
}
tick();
const every = Number(new URLSearchParams(location.search).get("interval"));
if (every > 0) {
    setInterval(tick, every);
}
</script></body></html>
"""


def tree_cpu_seconds(root):
    """The CPU time of a process and all its descendants, and of their
    children that have ended, in seconds."""
    parents, ticks = {}, {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % name) as f:
                stat = f.read()
        except OSError:
            continue
        # The command's name, in parentheses, may hold spaces.
        fields = stat[stat.rindex(")") + 2:].split()
        parents[int(name)] = int(fields[1])
        ticks[int(name)] = sum(int(v) for v in fields[11:15])  # utime stime cutime cstime
    tree, grown = {root}, True
    while grown:
        grown = False
        for pid, parent in parents.items():
            if parent in tree and pid not in tree:
                tree.add(pid)
                grown = True
    return sum(ticks.get(pid, 0) for pid in tree) / os.sysconf("SC_CLK_TCK")


def cpu_share(root, seconds):
    """The process tree's CPU over the given time, in per cent of a core."""
    before, start = tree_cpu_seconds(root), time.monotonic()
    time.sleep(seconds)
    return 100 * (tree_cpu_seconds(root) - before) / (time.monotonic() - start)


def seconds_for(interval):
    base = float(os.environ.get("CPU_SECONDS", "10"))
    return 2 * base if interval == 1000 else base


class ChromiumCpu:
    """The two pages in headless chromium, driven through DevTools."""

    name = "headless chromium"

    def __init__(self, layout):
        self.layout = layout

    @staticmethod
    def _opened(browser, url):
        """The browser's page with url opened in it, at ratio 1, or None."""
        page = browser.page
        page.send("Page.enable")
        page.send("Emulation.setDeviceMetricsOverride", width=760, height=560,
                  deviceScaleFactor=1, mobile=False)
        return page if page.navigate(url) else None

    def driftdots(self, url, interval):
        with Browser() as browser:
            page = self._opened(browser, url)
            if not page or not started(page):
                sys.exit("measure_web: the window did not appear")
            page.pump(1.0)
            if interval is not None:
                self._run_at(page, interval)
            page.pump(2.0)
            return cpu_share(browser.process.pid, seconds_for(interval))

    def bare(self, url, interval):
        with Browser() as browser:
            page = self._opened(browser, url + "?interval=%d" % (interval or 0))
            if not page:
                sys.exit("measure_web: the bare page did not load")
            page.pump(3.0)
            if not page.evaluate("ticks > (%s)" % ("1" if interval else "0")):
                sys.exit("measure_web: the bare page draws nothing")
            return cpu_share(browser.process.pid, seconds_for(interval))

    def _run_at(self, page, interval):
        """The slider, which has the keyboard when the page opens, to the
        interval (Home 50 ms, End 1000 ms, 250 ms as it opens), then a click
        on Start/Stop."""
        key = {50: ("Home", 36), 1000: ("End", 35)}.get(interval)
        if key:
            event = dict(key=key[0], code=key[0], windowsVirtualKeyCode=key[1],
                         nativeVirtualKeyCode=key[1])
            page.send("Input.dispatchKeyEvent", type="rawKeyDown", **event)
            page.send("Input.dispatchKeyEvent", type="keyUp", **event)
            page.pump(0.3)
        value = page.evaluate("Number(document.getElementById('control-HScroll1').value)")
        if value != interval:
            sys.exit("measure_web: the slider is at %s, not %d ms" % (value, interval))
        box = page.evaluate("(() => { const r = document.getElementById('screen')"
                            ".getBoundingClientRect(); return [r.x, r.y]; })()")
        x, y = (box[0] + self.layout["cmdStartStop"].centre[0],
                box[1] + self.layout["cmdStartStop"].centre[1])
        for kind, buttons in (("mouseMoved", 0), ("mousePressed", 1), ("mouseReleased", 0)):
            page.send("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                      buttons=buttons, clickCount=1)
        page.pump(0.5)
        described = page.evaluate(
            "document.getElementById('control-Picture1').getAttribute('aria-description')")
        if not described or "moving" not in described:
            sys.exit("measure_web: Start/Stop did not start the dots (%s)" % described)


class FirefoxCpu:
    """The two pages in firefox-esr on the X desktop, full-screen, driven
    with xdotool and read from the screen."""

    name = "firefox-esr"

    def __init__(self, layout):
        import firefox
        from window_picture import Form1Picture
        self.firefox, self.layout, self.form = firefox, layout, Form1Picture(layout)
        missing = firefox.missing_tools()
        if missing or not os.environ.get("DISPLAY"):
            sys.exit("measure_web: firefox-esr needs %s" % (
                ", ".join(missing) or "an X desktop (tests/x_session.sh, as make bench-web runs)"))

    def _shot(self, corner):
        return self.firefox.screen().crop((corner[0], corner[1], corner[0] + self.form.width,
                                           corner[1] + self.form.height))

    # A fresh firefox works at its profile for some 15 s after it starts.
    SETTLE = 15.0

    def driftdots(self, url, interval):
        with self.firefox.Firefox(url) as browser:
            launched = time.monotonic()
            corner, deadline = None, launched + 90
            while time.monotonic() < deadline and browser.process.poll() is None:
                corner = self.firefox.find_window(self.firefox.screen(), self.form.width)
                if corner and not self.form.problems(self._shot(corner)):
                    break
                corner = None
                time.sleep(0.5)
            if not corner:
                sys.exit("measure_web: the window did not appear in firefox-esr")
            time.sleep(1.0)
            if interval is not None:
                self._run_at(corner, interval)
            time.sleep(max(2.0, launched + self.SETTLE - time.monotonic()))
            return cpu_share(browser.process.pid, seconds_for(interval))

    def bare(self, url, interval):
        with self.firefox.Firefox(url + "?interval=%d" % (interval or 0)) as browser:
            time.sleep(self.SETTLE)
            return cpu_share(browser.process.pid, seconds_for(interval))

    def _run_at(self, corner, interval):
        """As in chromium; the slider's place read from the screen."""
        at = self.form.thumb(self._shot(corner))
        key = {50: "Home", 1000: "End"}.get(interval)
        if key:
            subprocess.run(["xdotool", "key", key], check=True)
            time.sleep(0.3)
        moved = self.form.thumb(self._shot(corner))
        if at is None or moved is None or (key == "Home" and moved >= at) or (
                key == "End" and moved <= at):
            sys.exit("measure_web: %s did not move the slider in firefox-esr" % key)
        x, y = self.layout["cmdStartStop"].centre
        subprocess.run(["xdotool", "mousemove", str(corner[0] + x), str(corner[1] + y),
                        "click", "1"], check=True)
        time.sleep(0.5)
        before = self._shot(corner)
        time.sleep(1.2 * interval / 1000 + 0.3)
        if self.form.same_picture(before, self._shot(corner)):
            sys.exit("measure_web: Start/Stop did not start the dots in firefox-esr")


def cpu_beside_a_bare_page(browser, layout, rounds):
    canvas = layout["Picture1"]
    bare_dir = tempfile.mkdtemp(prefix="driftdots-bare-")
    with open(os.path.join(bare_dir, "index.html"), "w") as f:
        f.write(BARE_PAGE % dict(width=layout.width, height=layout.height,
                                 left=canvas.left + 2, top=canvas.top + 2,
                                 inner_width=canvas.width - 4, inner_height=canvas.height - 4))
    shares = {interval: [] for interval in CPU_INTERVALS}
    with StaticServer(page_dir) as server, StaticServer(bare_dir) as bare_server:
        for round_number in range(1, rounds + 1):
            for interval in CPU_INTERVALS:
                ours = browser.driftdots(server.url + "index.html", interval)
                bare = browser.bare(bare_server.url + "index.html", interval)
                shares[interval].append((ours, bare))
                print("CPU in %s, %s, round %d: driftdots %.2f %%, bare canvas %.2f %%" % (
                    browser.name, "%d ms" % interval if interval else "stopped", round_number,
                    ours, bare), flush=True)
    shutil.rmtree(bare_dir, ignore_errors=True)
    for interval, pairs in shares.items():
        ratios = sorted(ours / bare if bare > 0 else float("inf") for ours, bare in pairs)
        print("CPU in %s, %s: driftdots %.2f %% (%.2f-%.2f), bare canvas %.2f %% (%.2f-%.2f); "
              "ratio %.2f (median of %d rounds; %.2f-%.2f)" % (
                  browser.name, "%d ms" % interval if interval else "stopped",
                  statistics.median(p[0] for p in pairs), min(p[0] for p in pairs),
                  max(p[0] for p in pairs), statistics.median(p[1] for p in pairs),
                  min(p[1] for p in pairs), max(p[1] for p in pairs),
                  statistics.median(ratios), len(ratios), ratios[0], ratios[-1]))


if "WINDOW_LAYOUT" not in os.environ:
    sys.exit("measure_web: WINDOW_LAYOUT names the layout the build wrote (make bench-web sets it)")
cpu_layout = window_layout.load(os.environ["WINDOW_LAYOUT"])
cpu_rounds = int(os.environ.get("CPU_ROUNDS", "3"))
for cpu_browser in (ChromiumCpu, FirefoxCpu):
    cpu_beside_a_bare_page(cpu_browser(cpu_layout), cpu_layout, cpu_rounds)
