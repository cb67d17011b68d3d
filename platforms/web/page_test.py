#!/usr/bin/python3
"""make test-web: the page in Debian's headless chromium, served by a plain
static file server, driven through the DevTools protocol.

  1. the zip holds the page folder as it is;
  2. the page is titled with the program's name and ships the licences;
  3. at device scales 1 and 2, the window shows whole at 449 x 280 CSS
     pixels, its canvas backed by as many device pixels as it covers;
  4. Start/Stop, "+", "-", Tails and the slider by mouse;
  5. the same by keyboard: Tab, Shift+Tab, Space, Return, the arrow keys,
     Home and End, and the slider's interval seen in how often the dots move;
  6. no error on the console, and no uncaught exception, in any of these;
  7. on a throttled line, from a server that gives .wasm no type of its own,
     a progress that grows while the program downloads, and then the window;
  8. without WebAssembly, and without WebGL, a message that names what is
     missing.

Screenshots land in SHOTS. Any failed check fails the run.

    page_test.py PAGE_DIR ZIP SHOTS
"""

import json
import os
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser, StaticServer  # noqa: E402

page_dir, zip_path, shots = sys.argv[1:4]
os.makedirs(shots, exist_ok=True)

# Form1's layout in CSS pixels: the canvas's frame, 2 px wide, from (8, 40)
# to (424, 264) inclusive; the slider's track between its arrow buttons.
WIDTH, HEIGHT = 449, 280
FRAME = (8, 40, 424, 264)
INTERIOR = (10, 42, 423, 263)  # left, top, right, bottom (exclusive)
TRACK = (17, 216)
TRACK_ROW = 8
START_STOP, ADD, REMOVE, TAILS = (272, 12), (316, 16), (348, 16), (390, 16)

passed = failed = 0
console_problems = []


def check(description, ok, detail=""):
    global passed, failed
    if ok:
        passed += 1
        print("test-web: ok: " + description)
    else:
        failed += 1
        print("test-web: FAILED: %s%s" % (description, " (" + detail + ")" if detail else ""),
              file=sys.stderr)
    return ok


def grey(pixel):
    return sum(pixel) / 3


# --- reading the window from a screenshot (CSS pixels at scale 1) ----------

def interior(shot):
    return shot.crop(INTERIOR)


def ink(shot):
    """How many pixels of the canvas's picture differ from its most common
    colour: the dots, and their trails while Tails is on."""
    picture = interior(shot)
    colours = picture.getcolors(picture.width * picture.height)
    background = max(colours)[1]
    return sum(count for count, colour in colours if colour != background)


def same_picture(a, b):
    return interior(a).tobytes() == interior(b).tobytes()


def thumb(shot):
    """The middle of the slider's thumb, lighter than its track."""
    xs = [x for x in range(*TRACK) if grey(shot.getpixel((x, TRACK_ROW))) > 240]
    return sum(xs) / len(xs) if xs else None


def frame_problems(shot, scale):
    """Where the canvas's sunken frame and the window's margins are not as
    laid out: the window is cut, moved or scaled."""
    s = scale
    background = shot.getpixel((446 * s, 277 * s))
    problems = []

    def expect(name, box, test):
        left, top, right, bottom = (v * s for v in box)
        bad = [(x, y) for x in range(left, right) for y in range(top, bottom)
               if not test(shot.getpixel((x, y)))]
        if bad:
            problems.append("%s: %d pixels, first at %s" % (name, len(bad), bad[0]))

    darker = lambda p: grey(p) < grey(background) - 40
    lighter = lambda p: grey(p) > grey(background) + 8
    plain = lambda p: p == background
    expect("shadow, left", (8, 40, 10, 263), darker)
    expect("shadow, top", (8, 40, 423, 42), darker)
    expect("light, right", (423, 42, 425, 265), lighter)
    expect("light, bottom", (10, 263, 425, 265), lighter)
    expect("margin right of the canvas", (426, 30, 449, 280), plain)
    expect("margin below the canvas", (0, 266, 449, 280), plain)
    return problems


# --- driving the page ---------------------------------------------------------

def prepare(page, scale=1):
    for domain in ("Runtime", "Log", "Page", "Network"):
        page.send(domain + ".enable")
    page.send("Network.setCacheDisabled", cacheDisabled=True)
    page.send("Emulation.setFocusEmulationEnabled", enabled=True)
    page.send("Emulation.setDeviceMetricsOverride", width=760, height=460,
              deviceScaleFactor=scale, mobile=False)


def open_page(page, url, timeout=60):
    return page.navigate(url, timeout) and page.wait_for(
        "performance.getEntriesByName('first-frame').length > 0", timeout)


def note_console(page, where):
    """Errors and uncaught exceptions since the last call."""
    for event in page.events:
        method, params = event["method"], event["params"]
        if method == "Runtime.consoleAPICalled" and params["type"] in ("error", "assert"):
            text = " ".join(str(a.get("value", a.get("description"))) for a in params["args"])
            console_problems.append("%s: console.%s: %s" % (where, params["type"], text))
        elif method == "Runtime.exceptionThrown":
            details = params["exceptionDetails"]
            text = details.get("exception", {}).get("description", details.get("text"))
            console_problems.append("%s: uncaught: %s" % (where, text))
        elif method == "Log.entryAdded" and params["entry"]["level"] == "error":
            console_problems.append("%s: %s" % (where, params["entry"]["text"]))
    page.events.clear()


def box(page):
    return json.loads(page.evaluate(
        "JSON.stringify(document.getElementById('screen').getBoundingClientRect())"))


class Window:
    """The program's window in the page, at device scale 1."""

    def __init__(self, page):
        self.page = page
        r = box(page)
        self.x, self.y = r["x"], r["y"]

    def shot(self, name=None):
        picture = self.page.screenshot(dict(x=self.x, y=self.y, width=WIDTH, height=HEIGHT))
        if name:
            picture.save(os.path.join(shots, name + ".png"))
        return picture

    def mouse(self, kind, point, buttons=1):
        self.page.send("Input.dispatchMouseEvent", type=kind, x=self.x + point[0],
                       y=self.y + point[1], button="left", buttons=buttons, clickCount=1)

    def click(self, point, settle=0.15):
        self.mouse("mouseMoved", point, buttons=0)
        self.mouse("mousePressed", point)
        self.mouse("mouseReleased", point, buttons=0)
        self.page.pump(settle)

    def drag(self, start, end):
        self.mouse("mouseMoved", start, buttons=0)
        self.mouse("mousePressed", start)
        steps = 8
        for i in range(1, steps + 1):
            self.mouse("mouseMoved", (start[0] + (end[0] - start[0]) * i / steps,
                                      start[1] + (end[1] - start[1]) * i / steps))
            self.page.pump(0.02)
        self.mouse("mouseReleased", end, buttons=0)
        self.page.pump(0.2)

    KEYS = {
        "Tab": ("Tab", 9, None), "Space": (" ", 32, " "), "Return": ("Enter", 13, "\r"),
        "Right": ("ArrowRight", 39, None), "Left": ("ArrowLeft", 37, None),
        "Home": ("Home", 36, None), "End": ("End", 35, None),
    }

    def key(self, name, shift=False, settle=0.15):
        key, code, text = self.KEYS[name]
        event = dict(key=key, code="Space" if name == "Space" else key if name != "Return"
                     else "Enter", windowsVirtualKeyCode=code, nativeVirtualKeyCode=code,
                     modifiers=8 if shift else 0)
        if text:
            self.page.send("Input.dispatchKeyEvent", type="keyDown", text=text, **event)
        else:
            self.page.send("Input.dispatchKeyEvent", type="rawKeyDown", **event)
        self.page.send("Input.dispatchKeyEvent", type="keyUp", **event)
        self.page.pump(settle)

    def moving(self, wait=0.7):
        """Whether the picture changes within the given time."""
        before = self.shot()
        self.page.pump(wait)
        return not same_picture(before, self.shot())

    def changes(self, seconds):
        """How many of the screenshots taken back to back over the given time
        show a new picture, and how many were taken."""
        shots_taken, changed, last = 0, 0, self.shot()
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            current = self.shot()
            shots_taken += 1
            if not same_picture(last, current):
                changed += 1
            last = current
        return changed, shots_taken


def dots_and_tails(window, press_add, press_remove, toggle_tails, how):
    """"+" eight times adds ink, "-" eight times takes it away, and Tails
    lets it pile up, then clears it; the dots are moving throughout."""
    window.page.pump(0.6)
    before = ink(window.shot())
    for _ in range(8):
        press_add()
    window.page.pump(0.6)
    added = ink(window.shot(how + "-added"))
    # Without tails the canvas shows each dot once: eight dots add ink, even
    # where some overlap.
    check('%s: "+" adds dots (%d px of dots before eight presses, %d after)' % (how, before, added),
          added > before + 150)
    for _ in range(8):
        press_remove()
    window.page.pump(0.6)
    removed = ink(window.shot(how + "-removed"))
    check('%s: "-" removes dots (%d px after eight presses)' % (how, removed),
          removed < added - 150)
    toggle_tails()
    window.page.pump(2.5)
    trails = ink(window.shot(how + "-tails"))
    check("%s: Tails keeps the trails (%d px after 2.5 s, from %d)" % (how, trails, removed),
          trails > 3 * removed and trails > removed + 300)
    toggle_tails()
    window.page.pump(0.8)
    cleared = ink(window.shot())
    check("%s: Tails off clears them (%d px)" % (how, cleared), cleared < trails / 2)


def mouse_run(page, url):
    check("mouse: the window appears", open_page(page, url))
    window = Window(page)
    page.pump(0.5)
    check("mouse: the window opens stopped", not window.moving())
    window.click(START_STOP)
    check("mouse: Start/Stop sets the dots moving", window.moving())
    dots_and_tails(window, lambda: window.click(ADD), lambda: window.click(REMOVE),
                   lambda: window.click(TAILS), "mouse")

    at = thumb(window.shot())
    window.click((TRACK[1] - 6, TRACK_ROW))
    paged = thumb(window.shot())
    check("mouse: a click in the slider's track right of the thumb moves it right (%s to %s)"
          % (at, paged), at is not None and paged is not None and paged > at)
    window.drag((round(paged), TRACK_ROW), (TRACK[0], TRACK_ROW))
    dragged = thumb(window.shot())
    check("mouse: dragging the thumb left takes it to the fast end (%s)" % dragged,
          dragged is not None and dragged < at - 10)

    window.click(START_STOP)
    window.page.pump(0.3)
    check("mouse: Start/Stop stops them again", not window.moving())
    window.shot("mouse-stopped")
    note_console(page, "mouse")


def keyboard_run(page, url):
    check("keyboard: the window appears", open_page(page, url))
    window = Window(page)
    page.pump(0.5)
    plain = window.shot("keyboard-start")
    # Focus starts on the slider. The canvas's ring lies just outside its
    # frame, in what is otherwise the window's margin.
    window.key("Tab")
    ringed = window.shot("keyboard-canvas-focused")
    check("keyboard: Tab moves the focus to the canvas, which is ringed",
          any(ringed.getpixel((x, FRAME[3] + 2)) != plain.getpixel((x, FRAME[3] + 2))
              for x in range(FRAME[0], FRAME[2])))
    window.key("Tab")
    window.key("Space")
    check("keyboard: Tab to Start/Stop and Space set the dots moving", window.moving())
    window.key("Space")
    window.page.pump(0.3)
    check("keyboard: Space again stops them", not window.moving())
    window.key("Return")
    check("keyboard: Return presses Start/Stop too", window.moving())
    window.key("Tab")  # to "+"

    def tab_to_tails_and_press():
        window.key("Tab")
        window.key("Tab")
        window.key("Space")
        window.key("Tab", shift=True)
        window.key("Tab", shift=True)

    # "+" by Space, "-" by Return, Tails by Space, reached with Tab and
    # Shift+Tab from "+".
    dots_and_tails(window, lambda: window.key("Space"),
                   lambda: (window.key("Tab"), window.key("Return"),
                            window.key("Tab", shift=True)),
                   tab_to_tails_and_press, "keyboard")

    for _ in range(3):  # from "+" by Start/Stop and the canvas to the slider
        window.key("Tab", shift=True)
    at = thumb(window.shot())
    window.key("End")
    end = thumb(window.shot("keyboard-slider-end"))
    window.key("Left")
    left = thumb(window.shot())
    window.key("Home")
    home = thumb(window.shot())
    window.key("Right")
    right = thumb(window.shot())
    check("keyboard: Shift+Tab back to the slider; End, Left, Home and Right move its thumb "
          "(%s: %s, %s, %s, %s)" % (at, end, left, home, right),
          None not in (at, end, left, home, right)
          and end > at and left < end and home < at and right > home)

    # The interval reaches the timer: at 1000 ms the dots move once a second,
    # at 50 ms on nearly every screenshot.
    window.key("End")
    window.page.pump(2.2)
    slow, slow_shots = window.changes(1.5)
    window.key("Home")
    window.page.pump(1.2)
    fast, fast_shots = window.changes(1.5)
    check("keyboard: the slider sets the interval (at its slow end %d of %d screenshots show a "
          "move, at its fast end %d of %d)" % (slow, slow_shots, fast, fast_shots),
          slow <= 2 and fast >= 5 and fast > slow * 3)
    note_console(page, "keyboard")


def whole_window(page, url, scale):
    prepare(page, scale)
    check("scale %d: the window appears" % scale, open_page(page, url))
    page.pump(0.5)
    r = box(page)
    canvas = json.loads(page.evaluate(
        "(() => { const c = document.querySelector('#screen canvas'); const r ="
        " c.getBoundingClientRect(); return JSON.stringify([r.width, r.height, c.width,"
        " c.height]); })()"))
    check("scale %d: the box and Qt's canvas are 449 x 280 CSS px, the canvas backed by %d x %d "
          "pixels (got %s)" % (scale, WIDTH * scale, HEIGHT * scale, canvas),
          (r["width"], r["height"]) == (WIDTH, HEIGHT)
          and canvas == [WIDTH, HEIGHT, WIDTH * scale, HEIGHT * scale])
    check("scale %d: the box starts on a whole pixel (%s, %s)" % (scale, r["x"], r["y"]),
          r["x"] == int(r["x"]) and r["y"] == int(r["y"]))
    shot = page.screenshot(dict(x=r["x"], y=r["y"], width=WIDTH, height=HEIGHT))
    shot.save(os.path.join(shots, "window-scale-%d.png" % scale))
    page.screenshot().save(os.path.join(shots, "page-scale-%d.png" % scale))
    problems = frame_problems(shot, scale)
    check("scale %d: the window is whole, its canvas frame and margins where they belong" % scale,
          not problems, "; ".join(problems))
    note_console(page, "scale %d" % scale)


def progress_run(page, url):
    page.events.clear()
    # 2 MB/s: the program takes seconds to arrive.
    page.send("Network.emulateNetworkConditions", offline=False, latency=40,
              downloadThroughput=2_000_000, uploadThroughput=2_000_000)
    loaded = page.navigate(url)
    samples, shot_taken = [], False
    deadline = time.monotonic() + 120
    while loaded and time.monotonic() < deadline:
        state = json.loads(page.evaluate(
            "JSON.stringify([document.getElementById('progress').value,"
            " document.getElementById('detail').textContent,"
            " document.getElementById('status').hidden,"
            " performance.getEntriesByName('first-frame').length])"))
        if state[3]:
            break
        samples.append((state[0], state[1]))
        if not shot_taken and 0.3 < state[0] < 0.7:
            page.screenshot().save(os.path.join(shots, "progress.png"))
            shot_taken = True
        page.pump(0.25)
    values = [v for v, _ in samples]
    between = sorted(set(v for v in values if 0 < v < 1))
    texts = sorted(set(t for v, t in samples if 0 < v < 1))
    check("throttled: the progress grows while the program downloads (%d readings between 0 "
          "and 100 %%, such as %s)" % (len(between), texts[len(texts) // 2] if texts else "none"),
          len(between) >= 5 and values == sorted(values) and shot_taken
          and all(t.endswith(" MB") and "%" in t for t in texts))
    appeared = page.wait_for("performance.getEntriesByName('first-frame').length > 0", 30)
    types = [e["params"]["response"]["mimeType"] for e in page.events
             if e["method"] == "Network.responseReceived"
             and e["params"]["response"]["url"].endswith(".wasm")]
    check("throttled: the window appears once it has arrived, its .wasm sent as %s" % types,
          appeared and types == ["application/octet-stream"])
    page.send("Network.emulateNetworkConditions", offline=False, latency=0,
              downloadThroughput=-1, uploadThroughput=-1)
    note_console(page, "throttled")


def message_run(page, url, name, words):
    page.events.clear()
    shown = page.navigate(url) and page.wait_for(
        "document.getElementById('status').classList.contains('failed')", 30)
    text = page.evaluate("document.getElementById('status').innerText") if shown else ""
    page.screenshot().save(os.path.join(shots, name + ".png"))
    fetched = [e["params"]["request"]["url"] for e in page.events
               if e["method"] == "Network.requestWillBeSent"]
    check("%s: the page says \"%s\" (it says: %s)" % (name, words, " / ".join(text.split("\n"))),
          shown and words in text)
    check("%s: and downloads nothing of the program" % name,
          not any(u.endswith((".wasm", "driftdots.js")) for u in fetched))
    note_console(page, name)


# --- 1. the zip -------------------------------------------------------------
with tempfile.TemporaryDirectory() as unpacked:
    with zipfile.ZipFile(zip_path) as archive:
        archive.extractall(unpacked)
        names = archive.namelist()
    tops = {n.split("/")[0] for n in names}
    folder = os.path.join(unpacked, *tops) if len(tops) == 1 else None

    def listing(root):
        found = {}
        for here, _, files in os.walk(root):
            for f in files:
                path = os.path.join(here, f)
                with open(path, "rb") as stream:
                    found[os.path.relpath(path, root)] = stream.read()
        return found

    expected = listing(page_dir)
    got = listing(folder) if folder else {}
    check("the zip holds the page folder as it is, in one folder %s" % sorted(tops),
          folder is not None and got == expected,
          "differs: %s" % ", ".join(sorted(n for n in set(got) | set(expected)
                                           if got.get(n) != expected.get(n))))

with StaticServer(page_dir) as server:
    url = server.url + "index.html"

    with Browser() as browser:
        page = browser.page
        prepare(page)
        # --- 2. title and licences ----------------------------------------
        check("the page opens", open_page(page, url))
        title = page.evaluate("document.title")
        check('the page is titled "driftdots" (got "%s")' % title, title == "driftdots")
        links = json.loads(page.evaluate(
            "fetch('licences/index.html').then(r => r.text()).then(t => JSON.stringify("
            "[...new DOMParser().parseFromString(t, 'text/html').querySelectorAll('dt a')]"
            ".map(a => a.getAttribute('href'))))"))
        statuses = json.loads(page.evaluate(
            "Promise.all(%s.map(f => fetch('licences/' + f).then(r => r.status)))"
            ".then(s => JSON.stringify(s))" % json.dumps(links)))
        check("the licences page links the licences, and each is there (%s)" % ", ".join(links),
              len(links) >= 6 and set(statuses) == {200})
        note_console(page, "first load")

        # --- 3. the whole window, at device scales 1 and 2 ----------------
        for scale in (1, 2):
            whole_window(page, url, scale)
        prepare(page, 1)

        # --- 4 and 5. mouse and keyboard ----------------------------------
        mouse_run(page, url)
        keyboard_run(page, url)

        # --- 7. throttled, from a server that knows no type for .wasm ------
        with StaticServer(page_dir, types={".wasm": "application/octet-stream"}) as untyped:
            progress_run(page, untyped.url + "index.html")

        # --- 8a. without WebAssembly ----------------------------------------
        page.send("Page.addScriptToEvaluateOnNewDocument",
                  source="delete globalThis.WebAssembly;")
        message_run(page, url, "no-webassembly", "this browser has no WebAssembly")

    # --- 8b. without WebGL ------------------------------------------------------
    with Browser(flags=["--disable-webgl", "--disable-3d-apis"]) as browser:
        prepare(browser.page)
        message_run(browser.page, url, "no-webgl", "this browser offers no WebGL")

# --- 6. the console -------------------------------------------------------------
check("no error on the console and no uncaught exception, in every run", not console_problems,
      "; ".join(console_problems))

print("test-web: screenshots in %s" % shots)
print("%d passed, %d failed" % (passed, failed))
sys.exit(1 if failed else 0)
