#!/usr/bin/python3
"""Measures the page in Debian's headless chromium on 127.0.0.1 (make
bench-web):

- bytes on the wire: what chromium received for each file the page loads,
  from a server that sends them gzip-compressed (level 9, as a host serving
  precompressed files does), and from a plain one that sends them as they are;
- the time to the first frame: from the start of navigation to the first
  browser frame after Qt's first paint, from the plain server with the
  browser's cache off, RUNS times (5 unless given).

    measure_web.py PAGE_DIR [RUNS]
"""

import gzip
import http.server
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "platforms", "web"))
from devtools import Browser, StaticServer  # noqa: E402

page_dir = sys.argv[1]
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5


class GzipServer(StaticServer):
    """Every file gzip-compressed at level 9 for a browser that accepts it."""

    def __init__(self, folder):
        super().__init__(folder)

        class Handler(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args):
                super().__init__(*args, directory=folder)

            def log_message(self, *args):
                pass

            def do_GET(self):
                path = self.translate_path(self.path)
                if "gzip" not in self.headers.get("Accept-Encoding", "") or not os.path.isfile(path):
                    return super().do_GET()
                with open(path, "rb") as f:
                    body = gzip.compress(f.read(), compresslevel=9, mtime=0)
                self.send_response(200)
                self.send_header("Content-Type", self.guess_type(path))
                self.send_header("Content-Encoding", "gzip")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

        self.httpd.RequestHandlerClass = Handler


def load(page, url):
    page.events.clear()
    if not page.navigate(url) or not page.wait_for(
            "performance.getEntriesByName('first-frame').length > 0", 60):
        sys.exit("measure_web: the window did not appear at " + url)
    page.pump(0.3)
    return page.evaluate("performance.getEntriesByName('first-frame')[0].startTime")


def received(page):
    """Bytes received per file of the last load, headers included."""
    urls = {e["params"]["requestId"]: e["params"]["request"]["url"] for e in page.events
            if e["method"] == "Network.requestWillBeSent"
            and e["params"]["request"]["url"].startswith("http")}
    sizes = {}
    for e in page.events:
        if e["method"] == "Network.loadingFinished" and e["params"]["requestId"] in urls:
            name = urls[e["params"]["requestId"]].split("/", 3)[-1] or "index.html"
            sizes[name] = int(e["params"]["encodedDataLength"])
    return sizes


with Browser() as browser:
    page = browser.page
    for domain in ("Page", "Runtime", "Network"):
        page.send(domain + ".enable")
    page.send("Network.setCacheDisabled", cacheDisabled=True)
    page.send("Emulation.setDeviceMetricsOverride", width=760, height=460, deviceScaleFactor=1,
              mobile=False)

    wire = {}
    for label, server_class in (("gzip -9", GzipServer), ("as they are", StaticServer)):
        with server_class(page_dir) as server:
            load(page, server.url + "index.html")
            wire[label] = received(page)
    print("bytes on the wire, per file (gzip -9 / as they are):")
    for name in sorted(wire["as they are"], key=lambda n: -wire["as they are"][n]):
        print("  %-16s %10d  %10d" % (name, wire["gzip -9"].get(name, 0), wire["as they are"][name]))
    for label, sizes in wire.items():
        print("bytes on the wire, %s: %d (%.2f MB)" % (label, sum(sizes.values()),
                                                     sum(sizes.values()) / 1e6))

    with StaticServer(page_dir) as server:
        times = [load(page, server.url + "index.html") for _ in range(runs)]
    print("time to first frame, %d loads on 127.0.0.1: %s ms" % (
        runs, ", ".join("%.0f" % t for t in times)))
    print("time to first frame: median %.0f ms, fastest %.0f ms, slowest %.0f ms" % (
        statistics.median(times), min(times), max(times)))
