"""Headless chromium driven through the DevTools protocol, and a plain
static file server, for the page's test and its measurements.

    with StaticServer(folder) as server, Browser() as browser:
        page = browser.page
        page.send("Page.enable")
        page.navigate(server.url + "index.html")

Chromium starts on a profile of its own, which is removed at the end; as
root it needs --no-sandbox, and only then is it given that flag.
"""

import base64
import http.server
import io
import json
import os
import shutil
import socket
import subprocess
import tempfile
import threading
import time
import urllib.parse
import urllib.request

import websocket
from PIL import Image

CHROMIUM = "/usr/bin/chromium"


def end(process, grace):
    """Ends process: asks it to, and makes it after grace seconds."""
    process.terminate()
    try:
        process.wait(grace)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class StaticServer:
    """Python's own file server on 127.0.0.1: files as they are, with no
    header beyond what any static server sends. types maps a file
    extension to the Content-Type to send instead of Python's guess; held
    maps one to the seconds to wait before answering for such a file, as a
    slow line would; port is one to listen on again, where a test stands for
    a server that comes back; headers are sent with every answer besides.
    precompressed names encodings ("br", "gzip"), in the order the server
    prefers them: it then sends FILE.br or FILE.gz where one lies beside FILE
    and the browser takes that encoding, as a host serving the precompressed
    files does."""

    def __init__(self, folder, types=None, port=0, headers=None, precompressed=(), held=None):
        suffixes = {"br": ".br", "gzip": ".gz"}

        class Handler(_QuietHandler):
            extensions_map = dict(_QuietHandler.extensions_map, **(types or {}))

            def end_headers(self):
                for name, value in (headers or {}).items():
                    self.send_header(name, value)
                super().end_headers()

            def do_GET(self):
                asked = urllib.parse.urlsplit(self.path).path
                time.sleep(max([s for e, s in (held or {}).items() if asked.endswith(e)],
                               default=0))
                path = self.translate_path(self.path)
                if os.path.isdir(path):
                    path = os.path.join(path, "index.html")
                accepted = {e.strip().split(";")[0]
                            for e in self.headers.get("Accept-Encoding", "").split(",")}
                for encoding in precompressed:
                    if encoding in accepted and os.path.isfile(path + suffixes[encoding]):
                        with open(path + suffixes[encoding], "rb") as f:
                            body = f.read()
                        self.send_response(200)
                        self.send_header("Content-Type", self.guess_type(path))
                        self.send_header("Content-Encoding", encoding)
                        self.send_header("Content-Length", str(len(body)))
                        self.send_header("Vary", "Accept-Encoding")
                        self.end_headers()
                        self.wfile.write(body)
                        return
                super().do_GET()

        handler = lambda *args: Handler(*args, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]

    def __enter__(self):
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()
        return self

    def __exit__(self, *exc):
        self.httpd.shutdown()
        self.httpd.server_close()


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class Page:
    """One page target: commands wait for their answer, and events are kept
    in order in self.events."""

    def __init__(self, ws_url):
        self.ws = websocket.create_connection(ws_url, timeout=60, suppress_origin=True)
        self.next_id = 0
        self.events = []

    def _receive(self, timeout):
        self.ws.settimeout(timeout)
        try:
            message = json.loads(self.ws.recv())
        except websocket.WebSocketTimeoutException:
            return None
        if "method" in message:
            self.events.append(message)
        return message

    def send(self, method, **params):
        self.next_id += 1
        ident = self.next_id
        self.ws.send(json.dumps({"id": ident, "method": method, "params": params}))
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            message = self._receive(deadline - time.monotonic())
            if message and message.get("id") == ident:
                if "error" in message:
                    raise RuntimeError("%s: %s" % (method, message["error"].get("message")))
                return message.get("result", {})
        raise TimeoutError("no answer to " + method)

    def pump(self, seconds):
        """Takes in the events that arrive within the given time."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self._receive(max(deadline - time.monotonic(), 0.001))

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def navigate(self, url, timeout=30):
        """Opens url and waits until its document is parsed; returns whether
        it was. Page.navigate answers before that, and what is evaluated
        meanwhile may meet the document it replaces, or elements not yet
        there. Needs the Page domain enabled."""
        start = len(self.events)
        self.send("Page.navigate", url=url)
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if any(e["method"] == "Page.domContentEventFired" for e in self.events[start:]):
                return True
            self.pump(0.05)
        return False

    def wait_for(self, expression, timeout=30, step=0.05):
        """Waits until the expression is true in the page; returns whether it
        became so."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.evaluate(expression):
                return True
            self.pump(step)
        return False

    def screenshot(self, clip=None):
        """The page as a PIL image, in device pixels; clip in CSS pixels."""
        params = {"format": "png", "captureBeyondViewport": False}
        if clip:
            params["clip"] = dict(clip, scale=1)
        data = self.send("Page.captureScreenshot", **params)["data"]
        return Image.open(io.BytesIO(base64.b64decode(data))).convert("RGB")

    def close(self):
        self.ws.close()


class Browser:
    """Debian's chromium, headless, with software GL (SwiftShader) so that
    it draws without a graphics card. flags are added to the command line."""

    def __init__(self, flags=()):
        self.profile = tempfile.mkdtemp(prefix="driftdots-chromium-")
        port = free_port()
        command = [
            CHROMIUM, "--headless=new", "--remote-debugging-port=%d" % port,
            "--remote-allow-origins=*", "--user-data-dir=" + self.profile,
            "--enable-unsafe-swiftshader", "--no-first-run", "--no-default-browser-check",
            "--disable-background-networking", "--disable-component-update",
            "--disable-sync", "--password-store=basic", "--mute-audio",
        ]
        if os.geteuid() == 0:
            # Chromium refuses to start its sandbox as root.
            command.append("--no-sandbox")
        command += list(flags) + ["about:blank"]
        self.log = open(os.path.join(self.profile, "chromium.log"), "w+")
        # Its singleton socket's folder goes in TMPDIR, and a chromium that is
        # terminated leaves it there; in the profile it goes with the profile.
        environment = dict(os.environ, TMPDIR=self.profile)
        self.process = subprocess.Popen(command, stdout=self.log, stderr=subprocess.STDOUT,
                                        env=environment)
        self.page = Page(self._page_socket(port))

    def _page_socket(self, port):
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                self.log.seek(0)
                raise RuntimeError("chromium ended at start:\n" + self.log.read())
            try:
                with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % port) as r:
                    targets = json.load(r)
                for target in targets:
                    if target.get("type") == "page":
                        return target["webSocketDebuggerUrl"]
            except OSError:
                pass
            time.sleep(0.1)
        raise TimeoutError("chromium opened no page to drive")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.page.close()
        end(self.process, 10)
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)
