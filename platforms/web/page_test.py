#!/usr/bin/python3
"""make test-web: the page in Debian's headless chromium, served by a plain
static file server, driven through the DevTools protocol.

  1. the zip holds the page folder as it is, and each of the page's files
     has its gzip and brotli copies beside it;
  2. the finished page: titled with the program's name, a heading, a line on
     how to use it, the window centred in the page's column, links to the
     desktop program's docs and to the licences, and no request that fails,
     there or on the licences page; a security policy without
     'unsafe-inline' or 'unsafe-eval', and no inline style or script; the
     program's download started after the page's text is drawn;
  3. at device pixel ratios from 0.67 to 3, at load and after the ratio
     changes on the open page, the window whole within a second, every
     caption there, "Fast", "Slow", "+" and "-" as bold as at ratio 1, and
     its canvas backed by as many device pixels as it covers (at least 1
     to a CSS pixel);
  4. Start/Stop, "+", "-", Tails and the slider by mouse;
  5. the same by keyboard, the slider's interval seen in how often the dots
     move; and Tab past the window's last control goes on to the page,
     Shift+Tab comes back to it, and the same backwards from its first;
  6. for a screen reader: the canvas a group named Form1, called a window;
     the accessibility tree names every control as on the desktop, in the
     window's order, with the slider's value and steps and Tails' state, each
     mirror a line of its own over the window; each press is said in the live
     region in the window's words, and goes from it a while after; a press
     on a mirror presses the control; a mirror given the focus hands it to
     its control, and Tab goes on in the window's order; the loading is said
     when it starts and when it ends, not at every percent;
  7. phones 320 to 414 CSS px wide in portrait: the page at their own width
     with its text at full size, the whole window scaled down to fit, drawn
     sharp, no sideways scrolling; on the narrowest, taps press every
     control, a tap on the slider's track pages it, a drag moves its thumb;
     in landscape the whole window on the screen; in a 320 px desktop
     window the same fit, and clicks land; with touch and Android's user
     agent, no text field of Qt's, and each key one action (Tab one stop,
     Return on "+" one dot, Right on the slider one step); at a 32 px
     default font, the text twice its size, none of it over the window, and
     no sideways scrolling, also zoomed to 200 %;
  8. installable and offline: no installability errors; after one visit the
     page starts with its server gone; a newer build on the server replaces
     the kept one at the next visit; without service workers it works;
  9. no error on the console, and no uncaught exception, in any of these;
 10. on a throttled line, from a server that gives .wasm no type of its own,
     a progress that grows while the program downloads, and then the window;
 11. without WebAssembly, a message that names what is missing; without
     WebGL, which Qt's window no longer draws through, the window all the
     same;
 12. under the page's security policy sent as a header too, the window
     works and nothing breaks the policy.

Where the window's controls are, and the order Tab takes, comes from the
layout the build writes (window-layout.txt). Screenshots land in SHOTS. Any
failed check fails the run.

    page_test.py PAGE_DIR ZIP SHOTS LAYOUT NEWER_PAGE_DIR
"""

import brotli
import gzip
import json
import os
import re
import shutil
import sys
import tempfile
import time
import urllib.parse
import zipfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "..", "tests"))
import window_layout  # noqa: E402
from PIL import Image  # noqa: E402
from checks import Checks  # noqa: E402
from devtools import Browser, StaticServer  # noqa: E402
from window_picture import Form1Picture  # noqa: E402

page_dir, zip_path, shots, layout_path, newer_dir = sys.argv[1:6]
os.makedirs(shots, exist_ok=True)
layout = window_layout.load(layout_path)

# --- Form1's layout, in CSS pixels -------------------------------------------
form = Form1Picture(layout)
WIDTH, HEIGHT, FRAME, INTERIOR = form.width, form.height, form.frame, form.interior
TRACK, TRACK_ROW = form.track, form.track_row
START_STOP, ADD, REMOVE, TAILS = (layout[n].centre for n in
                                  ("cmdStartStop", "cmdAdd", "cmdRemove", "Check1"))
ink, same_picture, thumb, frame_problems = form.ink, form.same_picture, form.thumb, form.problems
# Controls whose captions are drawn: their ink is measured at each ratio.
CAPTIONS = ("Label1(0)", "Label1(1)", "cmdStartStop", "cmdAdd", "cmdRemove", "Check1")
BOLD = ("Label1(0)", "Label1(1)")
TAB_STOPS = layout.tab_order

check = Checks("test-web")
console_problems = []


def path_of(url):
    return urllib.parse.urlsplit(url).path


# --- reading the window from a screenshot (CSS pixels at ratio 1) ----------

def caption_ink(shot, name):
    """How dark a control's caption is against the control's own face, in
    CSS pixels' worth of black, in a screenshot scaled to CSS pixels: less
    where it is cut or missing."""
    box = layout[name]
    # A pixel in from each edge: the slider's focus ring reaches the labels'
    # top row.
    cut = shot.convert("L").crop((box.left + 1, box.top + 1, box.left + box.width - 1,
                                  box.top + box.height - 1))
    values = sorted(cut.getdata())
    face = values[len(values) // 2]
    return sum(max(0, face - v) for v in values) / 255


# --- driving the page ---------------------------------------------------------

def prepare(page, ratio=1, width=760, height=560, mobile=False, **screen):
    for domain in ("Runtime", "Log", "Page", "Network", "Accessibility", "DOM"):
        page.send(domain + ".enable")
    page.send("Network.setCacheDisabled", cacheDisabled=True)
    # The service worker's copies are tested on their own, in offline_run.
    page.send("Network.setBypassServiceWorker", bypass=True)
    page.send("Emulation.setFocusEmulationEnabled", enabled=True)
    page.send("Emulation.setDeviceMetricsOverride", width=width, height=height,
              deviceScaleFactor=ratio, mobile=mobile, **screen)
    page.send("Emulation.setTouchEmulationEnabled", enabled=mobile, maxTouchPoints=5)


def started(page, timeout=60):
    return page.wait_for("performance.getEntriesByName('first-frame').length > 0", timeout)


def open_page(page, url, timeout=60):
    return page.navigate(url, timeout) and started(page, timeout)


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


def js(page, expression):
    """The expression's value, once any promise it gives has settled."""
    return json.loads(page.evaluate("Promise.resolve(%s).then((v) => JSON.stringify(v))"
                                    % expression))


def rect(page, selector):
    return js(page, "document.querySelector(%s).getBoundingClientRect()" % json.dumps(selector))


# The last sentence the page said: each is a line of the live region of its
# own, which goes after a while.
LAST_SAID = "(document.getElementById('said').lastElementChild || {}).textContent"


def said(page):
    return page.evaluate(LAST_SAID + " || ''")


def mirror(page, name):
    """The mirror of a control, by its designed name, as the page holds it."""
    return js(page, "(() => { const e = document.getElementById(%s); return e && "
              "{tag: e.tagName, value: e.value, checked: e.checked, text: e.textContent, "
              "label: e.getAttribute('aria-label'), "
              "description: e.getAttribute('aria-description')}; })()"
              % json.dumps("control-" + name))


def dot_count(page):
    """How many dots the canvas's mirror says the window shows."""
    return int(mirror(page, "Picture1")["description"].split()[0])


def focused_control(page):
    """The designed name of the control that has the window's focus, as the
    canvas names it to assistive technology."""
    active = page.evaluate("document.querySelector('#screen canvas')"
                           ".getAttribute('aria-activedescendant')")
    return active.removeprefix("control-") if active else None


def on_the_way(start, end, steps=8):
    """The points a pointer or a finger passes from start to end, end last."""
    for i in range(1, steps + 1):
        yield (start[0] + (end[0] - start[0]) * i / steps,
               start[1] + (end[1] - start[1]) * i / steps)


class Window:
    """The program's window in the page, at device pixel ratio 1, and at the
    scale the page shows it at where the page is narrower than it. Points
    are in the window's own pixels."""

    def __init__(self, page):
        self.page = page
        r = rect(page, "#screen")
        self.x, self.y = r["x"], r["y"]
        self.scale = r["width"] / WIDTH

    def at(self, point):
        return self.x + point[0] * self.scale, self.y + point[1] * self.scale

    def shot(self, name=None):
        """The window in CSS pixels; drawn at a higher ratio, scaled down."""
        picture = self.page.screenshot(dict(x=self.x, y=self.y, width=WIDTH * self.scale,
                                            height=HEIGHT * self.scale))
        if name:
            picture.save(os.path.join(shots, name + ".png"))
        if picture.size != (WIDTH, HEIGHT):
            picture = picture.resize((WIDTH, HEIGHT), Image.LANCZOS)
        return picture

    def mouse(self, kind, point, buttons=1):
        x, y = self.at(point)
        self.page.send("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                       buttons=buttons, clickCount=1)

    def click(self, point, settle=0.15):
        self.mouse("mouseMoved", point, buttons=0)
        self.mouse("mousePressed", point)
        self.mouse("mouseReleased", point, buttons=0)
        self.page.pump(settle)

    def drag(self, start, end):
        self.mouse("mouseMoved", start, buttons=0)
        self.mouse("mousePressed", start)
        for point in on_the_way(start, end):
            self.mouse("mouseMoved", point)
            self.page.pump(0.02)
        self.mouse("mouseReleased", end, buttons=0)
        self.page.pump(0.2)

    def touch(self, kind, point):
        x, y = self.at(point)
        points = [] if kind == "touchEnd" else [
            dict(x=x, y=y, radiusX=4, radiusY=4, force=1, id=1)]
        self.page.send("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def tap(self, point, settle=0.3):
        self.touch("touchStart", point)
        self.page.pump(0.05)
        self.touch("touchEnd", point)
        self.page.pump(settle)

    def swipe(self, start, end):
        self.touch("touchStart", start)
        for point in on_the_way(start, end):
            self.touch("touchMove", point)
            self.page.pump(0.03)
        self.touch("touchEnd", end)
        self.page.pump(0.3)

    KEYS = {
        "Tab": ("Tab", 9, None), "Space": (" ", 32, " "), "Return": ("Enter", 13, "\r"),
        "Right": ("ArrowRight", 39, None), "Left": ("ArrowLeft", 37, None),
        "Home": ("Home", 36, None), "End": ("End", 35, None),
        "PageDown": ("PageDown", 34, None), "PageUp": ("PageUp", 33, None),
    }

    def key(self, name, shift=False, settle=0.15):
        press(self.page, name, shift, settle)

    def tab_to(self, name, start):
        """Tab or Shift+Tab from the control that has the focus to the named
        one, as many times as the window's order takes."""
        steps = TAB_STOPS.index(name) - TAB_STOPS.index(start)
        for _ in range(abs(steps)):
            self.key("Tab", shift=steps < 0)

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


def press(page, name, shift=False, settle=0.15):
    key, code, text = Window.KEYS[name]
    event = dict(key=key, code="Space" if name == "Space" else key if name != "Return"
                 else "Enter", windowsVirtualKeyCode=code, nativeVirtualKeyCode=code,
                 modifiers=8 if shift else 0)
    if text:
        page.send("Input.dispatchKeyEvent", type="keyDown", text=text, **event)
    else:
        page.send("Input.dispatchKeyEvent", type="rawKeyDown", **event)
    page.send("Input.dispatchKeyEvent", type="keyUp", **event)
    page.pump(settle)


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


# --- 2. the finished page ------------------------------------------------------

def failed_requests(page):
    """Requests of the last load that failed or were answered with an error."""
    bad = []
    urls = {}
    for e in page.events:
        params = e["params"]
        if e["method"] == "Network.requestWillBeSent":
            urls[params["requestId"]] = params["request"]["url"]
        elif e["method"] == "Network.responseReceived" and params["response"]["status"] >= 400:
            bad.append("%s %d" % (params["response"]["url"], params["response"]["status"]))
        elif e["method"] == "Network.loadingFailed" and not params.get("canceled"):
            bad.append("%s %s" % (urls.get(params["requestId"], "?"), params["errorText"]))
    return bad


def finished_page(page, url):
    check("the page opens", open_page(page, url))
    page.pump(1.0)
    title = page.evaluate("document.title")
    heading = page.evaluate("document.querySelector('h1') && document.querySelector('h1')"
                            ".textContent")
    check('the page is titled "driftdots" and headed so (title "%s", heading "%s")'
          % (title, heading), title == "driftdots" and heading == "driftdots")
    how = page.evaluate("document.querySelector('h1 + p').textContent")
    check("a line says how to use the window (%s...)" % how[:50],
          all(w in how for w in ("Start/Stop", "Tails", "slider")))
    keys = page.evaluate("document.getElementById('keys').textContent")
    check("a line says how the keyboard works (%s...)" % keys[:50],
          all(w in keys for w in ("Tab", "Shift+Tab", "Space")))
    column, box = rect(page, "main"), rect(page, "#screen")
    left, right = box["x"] - column["x"], column["right"] - box["right"]
    check("the window is centred in the page's column (%s px left of it, %s right)"
          % (left, right), abs(left - right) <= 1 and left > 0)
    links = js(page, "[...document.querySelectorAll('footer a')].map(a => a.getAttribute('href'))")
    statuses = js(page, "Promise.all(%s.map(f => fetch(f).then(r => r.status)))" % json.dumps(links))
    check("links to the desktop program's docs and the licences, each there (%s)"
          % ", ".join(links),
          "licences/index.html" in links and sum("docs/" in l for l in links) == 2
          and set(statuses) == {200})
    bad = failed_requests(page)
    check("no request of the page fails", not bad, "; ".join(bad))
    policy = page.evaluate("document.querySelector('meta[http-equiv=Content-Security-Policy]')"
                           "?.content") or ""
    markup = js(page, "fetch('index.html').then(r => r.text())")
    check("the page carries a security policy with no 'unsafe-inline' or 'unsafe-eval' (%s), "
          "and no style or script of its own inline" % policy,
          "script-src 'self'" in policy and "style-src 'self'" in policy
          and "unsafe" not in policy.replace("wasm-unsafe-eval", "")
          and not re.search(r"<style|\sstyle=|<script>|\son[a-z]+=", markup))
    times = js(page, "[performance.getEntriesByName('first-contentful-paint')[0]?.startTime, "
               "performance.getEntriesByType('resource').find(e => /[.]wasm/.test(e.name))"
               "?.startTime]")
    check("the program's download starts once the page's text has been drawn (drawn at %s ms, "
          "the .wasm asked for at %s ms)" % tuple(times),
          None not in times and times[1] >= times[0])
    note_console(page, "the page")

    page.navigate(url.replace("index.html", "licences/index.html"))
    page.pump(1.5)
    names = js(page, "[...document.querySelectorAll('dt a')].map(a => a.getAttribute('href'))")
    statuses = js(page, "Promise.all(%s.map(f => fetch(f).then(r => r.status)))"
                  % json.dumps(names))
    check("the licences page links the licences, and each is there (%s)" % ", ".join(names),
          len(names) >= 6 and set(statuses) == {200})
    bad = failed_requests(page)
    check("no request of the licences page fails (its icon included)", not bad, "; ".join(bad))
    # A text file names no icon: the browser asks for the top's favicon.ico.
    bad = []
    for name in names[:2] + ["../docs/debian.txt"]:
        page.events.clear()
        page.navigate(url.replace("index.html", "licences/" + name))
        page.pump(1.0)
        bad += failed_requests(page)
    check("no request of the licences' and docs' text files fails (favicon.ico included)",
          not bad, "; ".join(bad))
    note_console(page, "the licences page")


# --- 3. whole at every ratio -----------------------------------------------------

def window_at(page, ratio, name):
    """The window's screenshot in device pixels, its canvas's backing size,
    and what is wrong with it at this ratio."""
    r = rect(page, "#screen")
    canvas = js(page, "(() => { const c = document.querySelector('#screen canvas'); "
                "return [c.width, c.height]; })()")
    shot = page.screenshot(dict(x=r["x"], y=r["y"], width=WIDTH, height=HEIGHT))
    shot.save(os.path.join(shots, "window-%s.png" % name))
    problems = frame_problems(shot, ratio)
    backing = max(ratio, 1)
    if canvas != [int(WIDTH * backing), int(HEIGHT * backing)]:
        problems.append("the canvas is backed by %s pixels" % canvas)
    return shot, problems


def stroke_width(shot, ratio, name):
    """How wide a caption's strokes are, in CSS pixels: twice its dark area
    over the length of its dark area's edges, read in device pixels a pixel
    in from the control's box (a button's frame stays out)."""
    box = layout[name]
    inset = 2 if name.startswith("cmd") else 1
    cut = shot.convert("L").crop((int(box.left * ratio) + inset, int(box.top * ratio) + inset,
                                  int((box.left + box.width) * ratio) - inset,
                                  int((box.top + box.height) * ratio) - inset))
    values = sorted(cut.getdata())
    dark = (values[len(values) // 2] + values[0]) / 2
    width, height = cut.size
    pixels = cut.load()
    inked = [[pixels[x, y] < dark for x in range(width)] for y in range(height)]
    area = sum(map(sum, inked))
    edges = (sum(inked[y][x] != inked[y][x + 1] for y in range(height) for x in range(width - 1))
             + sum(inked[y][x] != inked[y + 1][x] for y in range(height - 1) for x in range(width)))
    return 2 * area / edges / ratio if edges else 0


def captions_as_at_1(shot, ratio, reference):
    """Every caption there, with its share of all the captions' ink much as
    at ratio 1: a cut or missing one has less. Shares, as every stroke is
    drawn a little thinner or thicker at one ratio than at another; below
    ratio 1, where the browser scales ratio 1's picture down and blurs it,
    only a missing caption is told apart. Above 1, "Fast" and "Slow" bold:
    their strokes at least 1.3 times as wide as Start/Stop's regular ones
    (1.33 to 1.45 measured; 1.10 to 1.25 where Qt drew them as if regular,
    and 1.27 at ratio 1, whose hinting gives them a whole pixel)."""
    problems = []
    css = shot.resize((WIDTH, HEIGHT), Image.LANCZOS) if shot.size != (WIDTH, HEIGHT) else shot
    amounts = {name: caption_ink(css, name) for name in CAPTIONS}
    total, total_at_1 = sum(amounts.values()), sum(reference.values())
    if total < 0.5 * total_at_1:
        problems.append("the captions have %.0f of ratio 1's %.0f of ink" % (total, total_at_1))
    for name, amount in amounts.items():
        share, share_at_1 = amount / (total or 1), reference[name] / total_at_1
        if share < (0.4 if ratio < 1 else 0.6) * share_at_1:
            problems.append("%s has %.3f of the captions' ink, %.3f at ratio 1"
                            % (name, share, share_at_1))
    if ratio > 1:
        regular = stroke_width(shot, ratio, "cmdStartStop")
        for name in BOLD:
            bold = stroke_width(shot, ratio, name)
            if bold < 1.3 * regular:
                problems.append("%s's strokes are %.2f px wide, Start/Stop's %.2f: not bold"
                                % (name, bold, regular))
    return problems


RATIOS = (0.67, 0.8, 0.9, 1, 1.25, 1.33, 1.5, 2, 2.5, 3)
# From one ratio to the next on the open page: browser zoom, and a move to a
# screen of another density.
CHANGES = ((1, 2), (2, 1.25), (1.25, 0.8), (0.8, 1.5), (1.5, 3), (3, 0.67), (0.67, 1))


def ratios_run(page, url):
    prepare(page, 1)
    open_page(page, url)
    page.pump(0.8)
    reference_shot, _ = window_at(page, 1, "ratio-1-reference")
    reference = {n: caption_ink(reference_shot, n) for n in CAPTIONS}
    for ratio in RATIOS:
        prepare(page, ratio)
        appeared = open_page(page, url)
        page.pump(0.8)
        shot, problems = window_at(page, ratio, "ratio-%g" % ratio)
        problems += captions_as_at_1(shot, ratio, reference) if appeared else ["no window"]
        if ratio in (0.8, 1.25, 2):
            page.screenshot().save(os.path.join(shots, "page-ratio-%g.png" % ratio))
        check("ratio %g at load: the window whole, every caption drawn, the bold ones bold"
              % ratio, appeared and not problems, "; ".join(problems))
        note_console(page, "ratio %g" % ratio)
    prepare(page, CHANGES[0][0])
    open_page(page, url)
    page.pump(0.8)
    for before, after in CHANGES:
        prepare(page, after)
        page.pump(1.0)
        shot, problems = window_at(page, after, "ratio-%g-after-%g" % (after, before))
        problems += captions_as_at_1(shot, after, reference)
        check("ratio %g to %g on the open page: whole again within a second, every caption "
              "drawn, the bold ones bold" % (before, after), not problems, "; ".join(problems))
    note_console(page, "ratio changes")
    prepare(page, 1)


# --- 4 and 5. mouse and keyboard -------------------------------------------------

def mouse_run(page, url):
    check("mouse: the window appears", open_page(page, url))
    window = Window(page)
    page.pump(0.5)
    check("mouse: the window opens stopped", not window.moving())
    window.click(START_STOP)
    check("mouse: Start/Stop sets the dots moving", window.moving())
    # The page shows only the rectangles that changed: one missed would
    # leave copies of the dots behind them, a trail without Tails.
    page.pump(2.0)
    shown = ink(window.shot())
    check("mouse: moving for 2 s without tails, the window shows its 3 dots and no trail "
          "(%d px of dots)" % shown, 0 < shown <= 3 * 60)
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
    first = TAB_STOPS[0]
    check("keyboard: the window has the keyboard, on its first control (%s)"
          % focused_control(page), focused_control(page) == first
          and page.evaluate("document.activeElement.tagName") == "CANVAS")
    # The canvas's ring lies just outside its frame, in what is otherwise
    # the window's margin.
    window.tab_to("Picture1", first)
    ringed = window.shot("keyboard-canvas-focused")
    check("keyboard: Tab moves the focus to the canvas, which is ringed",
          any(ringed.getpixel((x, FRAME[3] + 1)) != plain.getpixel((x, FRAME[3] + 1))
              for x in range(FRAME[0], FRAME[2])))
    window.tab_to("cmdStartStop", "Picture1")
    window.key("Space")
    check("keyboard: Tab to Start/Stop and Space set the dots moving", window.moving())
    window.key("Space")
    window.page.pump(0.3)
    check("keyboard: Space again stops them", not window.moving())
    window.key("Return")
    check("keyboard: Return presses Start/Stop too", window.moving())
    window.tab_to("cmdAdd", "cmdStartStop")

    def tab_to_tails_and_press():
        window.tab_to("Check1", "cmdAdd")
        window.key("Space")
        window.tab_to("cmdAdd", "Check1")

    # "+" by Space, "-" by Return, Tails by Space, reached with Tab and
    # Shift+Tab from "+".
    dots_and_tails(window, lambda: window.key("Space"),
                   lambda: (window.tab_to("cmdRemove", "cmdAdd"), window.key("Return"),
                            window.tab_to("cmdAdd", "cmdRemove")),
                   tab_to_tails_and_press, "keyboard")

    window.tab_to("HScroll1", "cmdAdd")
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

    # Out of the window and back, both ways.
    last = TAB_STOPS[-1]
    window.tab_to(last, "HScroll1")
    at_last = focused_control(page)
    window.key("Tab")
    after = js(page, "[document.activeElement.tagName, document.activeElement.getAttribute('href')]")
    check("keyboard: Tab from the window's last control (%s) goes on to the page (to %s)"
          % (at_last, after), at_last == last and after[0] == "A")
    window.key("Tab", shift=True)
    back = [page.evaluate("document.activeElement.tagName"), focused_control(page)]
    check("keyboard: Shift+Tab from there comes back to the window's last control (%s)" % back,
          back == ["CANVAS", last])
    window.tab_to(first, last)
    window.key("Tab", shift=True)
    before = page.evaluate("document.activeElement.tagName")
    window.key("Tab")
    again = [page.evaluate("document.activeElement.tagName"), focused_control(page)]
    check("keyboard: Shift+Tab from the first control leaves the window backwards (to %s), and "
          "Tab comes back to the first control (%s)" % (before, again),
          before != "CANVAS" and again == ["CANVAS", first])
    at = thumb(window.shot())
    window.key("End")
    end = thumb(window.shot())
    check("keyboard: back in the window, its keys reach the slider (End: %s to %s)" % (at, end),
          None not in (at, end) and end > at + 20)
    note_console(page, "keyboard")


# --- 6. for a screen reader ------------------------------------------------------

RECORD_SAID = """
window.saidLines = [];
new MutationObserver((changes) => {
    for (const change of changes) {
        if (change.target.id === "said") {
            window.saidLines.push(...[...change.addedNodes].map((line) => line.textContent));
        }
    }
}).observe(document, { subtree: true, childList: true });
"""


def ax_mirrors(page):
    """The accessibility tree's node for each mirror, in the page's order:
    (role, name, description, value, checked)."""
    root = page.send("DOM.getDocument", depth=0)["root"]["nodeId"]
    ids = page.send("DOM.querySelectorAll", nodeId=root, selector="#controls > *")["nodeIds"]
    nodes = []
    for node in ids:
        tree = page.send("Accessibility.getPartialAXTree", nodeId=node,
                         fetchRelatives=True)["nodes"]
        ax = next(n for n in tree if n.get("backendDOMNodeId") == page.send(
            "DOM.describeNode", nodeId=node)["node"]["backendNodeId"])
        if ax.get("ignored") or ax["role"]["value"] == "generic":
            # Plain text, which the tree holds as a text node of its own.
            ax = next((n for n in tree if n.get("parentId") == ax["nodeId"]
                       and n["role"]["value"] == "StaticText"), ax)
        value = lambda key: (ax.get(key) or {}).get("value")
        checked = [p["value"]["value"] for p in ax.get("properties", []) if p["name"] == "checked"]
        nodes.append((value("role"), value("name"), value("description") or "",
                      value("value"), checked[0] if checked else None))
    return nodes


def wait_said(page, sentence, timeout=3):
    return page.wait_for("%s === %s" % (LAST_SAID, json.dumps(sentence)), timeout)


def screen_reader_run(page, url):
    script = page.send("Page.addScriptToEvaluateOnNewDocument", source=RECORD_SAID)
    check("screen reader: the window appears", open_page(page, url))
    page.pump(1.0)
    lines = js(page, "window.saidLines")
    check('screen reader: the loading is said when it starts and when it ends, not at every '
          'percent (%s)' % lines, lines == ["Loading driftdots.", "driftdots has loaded."])
    page.send("Page.removeScriptToEvaluateOnNewDocument", identifier=script["identifier"])

    canvas = page.send("Accessibility.getPartialAXTree", nodeId=page.send(
        "DOM.querySelector", nodeId=page.send("DOM.getDocument", depth=0)["root"]["nodeId"],
        selector="#screen canvas")["nodeId"], fetchRelatives=False)["nodes"][0]
    described = [p["value"].get("value") for p in canvas.get("properties", [])
                 if p["name"] == "roledescription"]
    check("screen reader: the canvas is the window, a group named Form1 and described as a "
          "window (%s, %s, %s)" % (canvas["role"]["value"], canvas.get("name", {}).get("value"),
                                   described),
          canvas["role"]["value"] == "group" and canvas["name"]["value"] == "Form1"
          and described == ["window"])
    nodes = ax_mirrors(page)
    dots = nodes[1][2].split()[0] if len(nodes) > 1 and nodes[1][2] else "?"
    expected = [
        ("slider", "Tick interval in milliseconds", "Fast at 50, slow at 1000", 250, None),
        ("image", "Dots animation", "%s dots, stopped" % dots, None, None),
        ("StaticText", "Fast", "", None, None),
        ("StaticText", "Slow", "", None, None),
        ("button", "Start/Stop", "Start the animation", None, None),
        ("button", "Add a dot", "Add a dot", None, None),
        ("button", "Remove a dot", "Remove a dot", None, None),
        ("checkbox", "Tails", "", None, "false"),
    ]
    check("screen reader: every control named as on the desktop, in the window's order",
          nodes == expected and dots.isdigit(), "got %s" % nodes)
    steps = js(page, "(() => { const e = document.getElementById('control-HScroll1'); "
               "return [e.min, e.max, e.step]; })()")
    check("screen reader: the slider goes from 50 to 1000 ms in steps of 10 (%s)" % steps,
          steps == ["50", "1000", "10"])
    # Each a line of its own for a line-by-line reading, which puts what
    # shares a line on the screen together, and may skip what has no size.
    box = rect(page, "#screen")
    rows = js(page, "[...document.querySelectorAll('#controls > *')].map((e) => "
              "e.getBoundingClientRect())")
    check("screen reader: the mirrors lie over the window, one line each, in the window's "
          "order (%s)" % ["%d+%d" % (r["y"] - box["y"], r["height"]) for r in rows],
          len(rows) == len(expected) and all(
              r["height"] >= 8 and r["width"] > 0 and r["x"] >= box["x"] and
              r["y"] >= box["y"] and r["bottom"] <= box["bottom"] + 0.5 for r in rows)
          and all(below["y"] >= above["bottom"] for above, below in zip(rows, rows[1:])))

    window = Window(page)
    count = int(dots)
    window.click(START_STOP)
    moving = wait_said(page, "Moving")
    window.click(ADD)
    added = wait_said(page, "%d dots" % (count + 1))
    window.click(START_STOP)
    stopped = wait_said(page, "Stopped")
    for _ in range(count):
        window.click(REMOVE)
    one = wait_said(page, "1 dot")
    window.click(REMOVE)
    still = wait_said(page, "Still 1 dot")
    lines = js(page, "window.saidLines.length")
    window.click(REMOVE)
    still_again = page.wait_for("window.saidLines.length === %d" % (lines + 1), 3) and \
        js(page, "window.saidLines.at(-1)") == "Still 1 dot"
    check('screen reader: each press on the window is said in the live region: "Moving", '
          '"%d dots", "Stopped", "1 dot", "Still 1 dot", and that again (now "%s")'
          % (count + 1, said(page)),
          moving and added and stopped and one and still and still_again)
    description = mirror(page, "Picture1")["description"]
    check("screen reader: the canvas's description follows (%s)" % description,
          description == "1 dot, stopped")

    # Presses made on the mirrors, as a screen reader's browse mode makes
    # them: the browser clicks the element.
    def click_mirror(name):
        page.evaluate("document.getElementById(%s).click()" % json.dumps("control-" + name))
        page.pump(0.3)

    click_mirror("cmdStartStop")
    on = wait_said(page, "Moving") and window.moving()
    click_mirror("cmdAdd")
    more = wait_said(page, "2 dots")
    click_mirror("cmdRemove")
    fewer = wait_said(page, "1 dot")
    click_mirror("Check1")
    tails_on = mirror(page, "Check1")["checked"] and next(
        n for n in ax_mirrors(page) if n[0] == "checkbox")[4] == "true"
    page.pump(1.5)
    shot = window.shot("screen-reader-tails")
    click_mirror("Check1")
    tails_off = not mirror(page, "Check1")["checked"]
    click_mirror("cmdStartStop")
    off = wait_said(page, "Stopped")
    check("screen reader: a press on a mirror presses the control: Start/Stop, \"+\", \"-\", "
          "and Tails on and off, its state in the tree",
          on and more and fewer and tails_on and tails_off and off,
          "moving %s, 2 dots %s, 1 dot %s, Tails on %s, off %s, stopped %s"
          % (on, more, fewer, tails_on, tails_off, off))
    check("screen reader: Tails pressed through its mirror shows in the window",
          ink(shot) > 100)

    # A mirror that a screen reader's browse mode gives the focus hands it to
    # its control in the window, and Tab and Shift+Tab go on from there in
    # the window's order, and out at its end.
    handed = []
    for name, shift, then in (("cmdAdd", False, ["CANVAS", "cmdRemove"]),
                              ("cmdStartStop", True, ["CANVAS", "Picture1"]),
                              ("Check1", False, ["A", "Check1"])):
        page.evaluate("document.getElementById(%s).focus()" % json.dumps("control-" + name))
        page.pump(0.2)
        got = [page.evaluate("document.activeElement.tagName"), focused_control(page)]
        press(page, "Tab", shift=shift)
        after = [page.evaluate("document.activeElement.tagName"), focused_control(page)]
        handed.append((got == ["CANVAS", name] and after == then, name, got, after))
    check("screen reader: a mirror given the focus hands it to its control, and Tab and "
          "Shift+Tab go on in the window's order and out at its end (%s)"
          % [h[1:] for h in handed], all(h[0] for h in handed))

    # The slider's mirror, as a screen reader in browse mode focuses it and
    # then moves it in focus mode.
    page.evaluate("document.getElementById('control-HScroll1').focus()")
    values = []
    for key in ("Right", "PageDown", "PageUp", "Left"):
        press(page, key, settle=0.3)
        values.append(mirror(page, "HScroll1")["value"])
    at = thumb(window.shot())
    check("screen reader: on the slider's mirror, Right, Page Down, Page Up and Left step 10 "
          "and 50 ms in the window (%s)" % values, values == ["260", "310", "260", "250"]
          and at is not None)
    gone = page.wait_for("document.getElementById('said').children.length === 0", 8)
    check("screen reader: what the page said is gone from it a few seconds later, so that a "
          "reading of the page does not meet it", gone)
    note_console(page, "screen reader")


# --- 7. phones --------------------------------------------------------------------

def phone_view(page):
    return js(page, "(() => { const c = document.querySelector('#screen canvas'), "
              "b = document.getElementById('screen').getBoundingClientRect(), "
              "v = visualViewport; return {scale: v.scale, width: v.width, height: v.height, "
              "pageWidth: document.documentElement.scrollWidth, canvas: c.width, ratio: "
              "devicePixelRatio, box: [b.x, b.y, b.width, b.height], text: parseFloat("
              "getComputedStyle(document.querySelector('h1 + p')).fontSize)}; })()")


def window_fits(view, ratio):
    """What is wrong with the window's place on a page as wide as the screen:
    the page scaled, its text smaller than the page's own 15 px, sideways
    scrolling, the window not whole across, or its canvas not backed by as
    many device pixels as the scaled window covers (drawn blurred)."""
    problems = []
    x, _, w, _ = view["box"]
    fit = w / WIDTH
    sharp = round(WIDTH * ratio * fit)
    if abs(view["scale"] - 1) > 0.001:
        problems.append("the page is scaled by %.3f" % view["scale"])
    if view["text"] != 15:
        problems.append("its text is %s px" % view["text"])
    if view["pageWidth"] > view["width"] + 0.5:
        problems.append("it is %s px wide in %s" % (view["pageWidth"], view["width"]))
    if x < 0 or x + w > view["width"] + 0.5:
        problems.append("the window lies at %.1f to %.1f" % (x, x + w))
    if ratio * fit >= 1 and abs(view["canvas"] - sharp) > 1:
        problems.append("the canvas is %s pixels across for %d" % (view["canvas"], sharp))
    return problems, fit


def taps(page, how):
    """Taps on every control, a tap on the slider's track and a drag of its
    thumb, wherever and at whatever scale the page shows the window."""
    window = Window(page)
    dots = dot_count(page)
    window.tap(START_STOP)
    started_by_tap = wait_said(page, "Moving")
    window.tap(ADD)
    added = wait_said(page, "%d dots" % (dots + 1))
    window.tap(REMOVE)
    removed = wait_said(page, "%d dots" % dots)
    window.tap(TAILS)
    tails = mirror(page, "Check1")["checked"]
    window.tap(TAILS)
    window.tap(START_STOP)
    stopped = wait_said(page, "Stopped")
    check("%s: taps press Start/Stop, \"+\", \"-\" and Tails (said: %s)" % (how, said(page)),
          started_by_tap and added and removed and tails and stopped)
    before = int(mirror(page, "HScroll1")["value"])
    window.tap((TRACK[1] - 6, TRACK_ROW))
    paged = int(mirror(page, "HScroll1")["value"])
    at = thumb(window.shot())
    window.swipe((round(at or 0), TRACK_ROW), (TRACK[0], TRACK_ROW))
    dragged = int(mirror(page, "HScroll1")["value"])
    check("%s: a tap on the slider's track pages it (%d to %d ms), a drag moves its thumb "
          "(to %d ms)" % (how, before, paged, dragged),
          paged == before + 50 and dragged < paged - 100)
    return window


PHONES = ((320, 640, 2), (360, 780, 3), (390, 844, 3), (412, 823, 1.75), (414, 896, 2))


def phones_run(page, url):
    for width, height, ratio in PHONES:
        prepare(page, ratio, width, height, mobile=True, screenWidth=width, screenHeight=height,
                screenOrientation=dict(type="portraitPrimary", angle=0))
        appeared = open_page(page, url)
        page.pump(1.0)
        view = phone_view(page)
        page.screenshot().save(os.path.join(shots, "phone-%d.png" % width))
        problems, fit = window_fits(view, ratio) if appeared else (["no window"], 0)
        check("phone %d px: the page at its own width, its text at full size, the whole window "
              "across it at scale %.3f, drawn sharp, no sideways scrolling" % (width, fit),
              not problems, "; ".join(problems))
        if width == PHONES[0][0]:
            # The narrowest, where the window is scaled down the most.
            window = taps(page, "phone %d px" % width)
            window.shot("phone-window")
        note_console(page, "phone %d" % width)

    prepare(page, 3, 844, 390, mobile=True, screenWidth=844, screenHeight=390,
            screenOrientation=dict(type="landscapePrimary", angle=90))
    appeared = open_page(page, url)
    page.pump(1.0)
    page.evaluate("document.getElementById('screen').scrollIntoView({block: 'center'})")
    page.pump(0.5)
    view = phone_view(page)
    page.screenshot().save(os.path.join(shots, "phone-landscape.png"))
    x, y, w, h = view["box"]
    check("phone in landscape: the whole window on the screen (%s at scale %.3f in %.0f x %.0f)"
          % (view["box"], view["scale"], view["width"], view["height"]),
          appeared and x >= 0 and y >= 0 and x + w <= view["width"] and y + h <= view["height"]
          and view["pageWidth"] <= view["width"] + 0.5)
    note_console(page, "phone in landscape")

    # A narrow desktop window: the same fit, and the mouse lands too.
    prepare(page, 1, 320, 600)
    appeared = open_page(page, url)
    page.pump(0.8)
    view = phone_view(page)
    page.screenshot().save(os.path.join(shots, "narrow-window.png"))
    problems, fit = window_fits(view, 1) if appeared else (["no window"], 0)
    window = Window(page)
    dots = dot_count(page)
    window.click(START_STOP)
    moving = wait_said(page, "Moving")
    window.click(ADD)
    added = wait_said(page, "%d dots" % (dots + 1))
    window.click(START_STOP)
    check("a 320 px desktop window: the whole window at scale %.3f, no sideways scrolling, and "
          "clicks press Start/Stop and \"+\"" % fit,
          not problems and moving and added, "; ".join(problems))
    note_console(page, "narrow window")
    prepare(page, 1)


ANDROID = ("Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) "
           "Chrome/156.0.0.0 Mobile Safari/537.36")


def android_run(page, url):
    """A phone that reports touch and Android, with a keyboard: where Qt 6.4
    would add its on-screen keyboard's text field and a key handler for the
    whole page, every key reached the window twice."""
    prepare(page, 1.75, 412, 823, mobile=True, screenWidth=412, screenHeight=823,
            screenOrientation=dict(type="portraitPrimary", angle=0))
    page.send("Emulation.setUserAgentOverride", userAgent=ANDROID, platform="Linux armv8l")
    appeared = open_page(page, url)
    page.pump(1.0)
    fields = js(page, "[...document.querySelectorAll('input, textarea, [contenteditable=true]')]"
                ".filter(e => !e.closest('#controls')).map(e => e.outerHTML.slice(0, 80))")
    touch = page.evaluate("navigator.maxTouchPoints")
    check("Android with touch (%d points): no text field of Qt's in the page (%s)"
          % (touch, fields), appeared and touch > 0 and not fields)
    window = Window(page)
    first = TAB_STOPS[0]
    at_first = focused_control(page)
    window.key("Tab")
    after_one = focused_control(page)
    check("Android: Tab moves one stop (%s to %s)" % (at_first, after_one),
          at_first == first and after_one == TAB_STOPS[1])
    window.tab_to("cmdAdd", TAB_STOPS[1])
    dots = dot_count(page)
    window.key("Return", settle=0.4)
    after = dot_count(page)
    check("Android: Return on \"+\" adds one dot (%d to %d)" % (dots, after),
          after == dots + 1)
    window.tab_to("HScroll1", "cmdAdd")
    before = int(mirror(page, "HScroll1")["value"])
    window.key("Right")
    moved = int(mirror(page, "HScroll1")["value"])
    check("Android: Right on the slider moves it one step (%d to %d ms) and leaves the focus "
          "there (%s)" % (before, moved, focused_control(page)),
          moved == before + 10 and focused_control(page) == "HScroll1")
    note_console(page, "Android")
    page.send("Emulation.setUserAgentOverride", userAgent="")
    prepare(page, 1)


def visitor_font_run(page, url):
    """The page's text follows the browser's default font size, and at twice
    the default (32 px), in a window of its own width and in one zoomed to
    200 %, nothing of it covers the window and nothing scrolls sideways."""
    for width, ratio in ((760, 1), (380, 2)):
        prepare(page, ratio, width, 900)
        page.send("Page.setFontSizes", fontSizes=dict(standard=32, fixed=26))
        appeared = open_page(page, url)
        page.pump(0.8)
        sizes = js(page, "['h1', 'h1 + p', '#keys', 'footer'].map(q => parseFloat("
                   "getComputedStyle(document.querySelector(q)).fontSize))")
        texts = js(page, "['h1', 'h1 + p', '#keys', 'footer'].map(q => "
                   "document.querySelector(q).getBoundingClientRect())")
        box = rect(page, "#place")
        width_now = page.evaluate("document.documentElement.scrollWidth")
        overlaps = [q for q, r in zip(("heading", "first line", "keyboard line", "footer"), texts)
                    if r["bottom"] > box["y"] and r["y"] < box["bottom"]]
        page.screenshot().save(os.path.join(shots, "font-32-%d.png" % width))
        check("a 32 px default font, %d px at ratio %g: the text at twice its size (%s px), none "
              "of it over the window (%s), no sideways scrolling (%s px wide)"
              % (width, ratio, sizes, overlaps, width_now),
              appeared and sizes == [48, 30, 30, 26] and not overlaps and width_now <= width)
        note_console(page, "32 px font at %d" % width)
    page.send("Page.setFontSizes", fontSizes=dict(standard=16, fixed=13))
    prepare(page, 1)


# --- the security policy as a host's header ------------------------------------

RECORD_VIOLATIONS = """
window.violations = [];
document.addEventListener("securitypolicyviolation",
    (e) => window.violations.push(e.violatedDirective + " " + e.blockedURI));
"""


def policy_header_run(page_dir):
    """The policy that index.html carries, sent by the host as a header too:
    the page runs as it does without it, and nothing breaks the policy."""
    with open(os.path.join(page_dir, "index.html"), encoding="utf-8") as f:
        policy = re.search(r'http-equiv="Content-Security-Policy" content="([^"]*)"',
                           f.read()).group(1)
    with StaticServer(page_dir, headers={"Content-Security-Policy": policy}) as server, \
            Browser() as browser:
        page = browser.page
        prepare(page)
        page.send("Page.addScriptToEvaluateOnNewDocument", source=RECORD_VIOLATIONS)
        appeared = open_page(page, server.url + "index.html")
        page.pump(0.5)
        sent = [e["params"]["response"]["headers"].get("Content-Security-Policy")
                for e in page.events if e["method"] == "Network.responseReceived"
                and path_of(e["params"]["response"]["url"]).endswith("/index.html")]
        window = Window(page)
        window.click(START_STOP)
        moving = window.moving()
        window.click(START_STOP)
        violations = js(page, "window.violations")
        check("under the policy as a header too, the window starts and works, and nothing "
              "breaks the policy (sent: %s; broken: %s)" % (sent == [policy], violations),
              appeared and sent == [policy] and moving and not violations)
        note_console(page, "the policy as a header")


# --- 8. installable and offline ----------------------------------------------------

def serve_kept(page):
    """Whether the service worker has taken over and keeps this build."""
    return page.wait_for("navigator.serviceWorker.controller !== null && caches.keys().then("
                         "k => k.length === 1 && caches.open(k[0]).then(c => c.keys()).then("
                         "r => r.filter(q => /driftdots[.](js|wasm)/.test(q.url)).length === 2))",
                         20)


def footer_version(page):
    return page.evaluate("document.querySelector('footer').textContent"
                         ".match(/driftdots (\\S+)\\. /)[1]")


def offline_run(browser_flags):
    newer = tempfile.mkdtemp(prefix="driftdots-newer-")
    try:
        shutil.rmtree(newer)
        shutil.copytree(page_dir, newer)
        for name in ("index.html", "sw.js"):
            shutil.copy(os.path.join(newer_dir, name), os.path.join(newer, name))
        with Browser(flags=browser_flags) as browser:
            page = browser.page
            prepare(page, 1)
            page.send("Network.setBypassServiceWorker", bypass=False)
            page.send("Network.setCacheDisabled", cacheDisabled=False)
            with StaticServer(page_dir) as server:
                url = server.url + "index.html"
                port = server.httpd.server_address[1]
                check("offline: the first visit starts the window", open_page(page, url))
                errors = page.send("Page.getInstallabilityErrors")["installabilityErrors"]
                manifest = page.send("Page.getAppManifest")
                check("offline: chromium finds the page installable (errors: %s; manifest "
                      "errors: %s)" % (errors, manifest.get("errors")),
                      not errors and not manifest.get("errors") and manifest.get("data"))
                kept = serve_kept(page)
                check("offline: after one visit the service worker keeps this build", kept)
                version = footer_version(page)
            # The server is gone: the same address answers nothing.
            page.events.clear()
            again = open_page(page, url, 30)
            window = Window(page) if again else None
            shot = window.shot("offline") if window else None
            if window:
                window.click(START_STOP)
            check("offline: with the server gone the page starts from what was kept, and works",
                  again and shot is not None and window.moving())
            note_console(page, "offline")

            with StaticServer(newer, port=port) as server:
                fresh = open_page(page, url)
                seen = footer_version(page) if fresh else None
                replaced = page.wait_for(
                    "caches.keys().then(k => k.length === 1 && k[0] === 'driftdots-' + "
                    "document.getElementById('screen').dataset.build)", 20)
                check("offline: the next visit with the network shows the newer build (%s, kept "
                      "%s) and keeps it instead of the older one" % (seen, version),
                      fresh and seen != version and replaced)
                note_console(page, "newer build")
            again = open_page(page, url, 30)
            check("offline: and with the server gone again, the newer build starts (%s)"
                  % (footer_version(page) if again else None),
                  again and footer_version(page) == seen)
            note_console(page, "newer build offline")
    finally:
        shutil.rmtree(newer, ignore_errors=True)


def without_service_workers(page, url):
    script = page.send("Page.addScriptToEvaluateOnNewDocument",
                       source="delete Navigator.prototype.serviceWorker;")
    window_shown = open_page(page, url)
    window = Window(page)
    window.click(START_STOP)
    check("without service workers the page works as before",
          window_shown and page.evaluate("!('serviceWorker' in navigator)") and window.moving())
    window.click(START_STOP)
    page.send("Page.removeScriptToEvaluateOnNewDocument", identifier=script["identifier"])
    note_console(page, "without service workers")


# --- 10 and 11. a slow line, and browsers that lack what it needs ---------------------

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
    appeared = started(page, 30)
    types = [e["params"]["response"]["mimeType"] for e in page.events
             if e["method"] == "Network.responseReceived"
             and path_of(e["params"]["response"]["url"]).endswith(".wasm")]
    check("throttled: the window appears once it has arrived, its .wasm sent as %s" % types,
          appeared and types == ["application/octet-stream"])
    page.send("Network.emulateNetworkConditions", offline=False, latency=0,
              downloadThroughput=-1, uploadThroughput=-1)
    note_console(page, "throttled")


def without_webgl_run(page, url):
    window_shown = open_page(page, url)
    window = Window(page)
    page.pump(0.5)
    problems = frame_problems(window.shot("no-webgl")) if window_shown else ["no window"]
    window.click(START_STOP)
    moving = window_shown and window.moving()
    window.click(START_STOP)
    check("without WebGL the window shows whole and its dots move (WebGL %s)"
          % page.evaluate("!!document.createElement('canvas').getContext('webgl')"),
          not problems and moving, "; ".join(problems))
    note_console(page, "without WebGL")


def message_run(page, url, name, words):
    page.events.clear()
    shown = page.navigate(url) and page.wait_for(
        "document.getElementById('status').classList.contains('failed')", 30)
    text = page.evaluate("document.getElementById('status').innerText") if shown else ""
    spoken = said(page) if shown else ""
    page.screenshot().save(os.path.join(shots, name + ".png"))
    fetched = [path_of(e["params"]["request"]["url"]) for e in page.events
               if e["method"] == "Network.requestWillBeSent"]
    check("%s: the page says \"%s\" (it says: %s), and so does its live region"
          % (name, words, " / ".join(text.split("\n"))),
          shown and words in text and words in spoken)
    check("%s: and downloads nothing of the program" % name,
          not any(u.endswith((".wasm", "driftdots.js")) for u in fetched))
    note_console(page, name)


# --- 1. the zip -------------------------------------------------------------------------

def zip_run():
    with tempfile.TemporaryDirectory() as unpacked:
        with zipfile.ZipFile(zip_path) as archive:
            archive.extractall(unpacked)
            names = archive.namelist()
        tops = {n.split("/")[0] for n in names}
        folder = os.path.join(unpacked, *tops) if len(tops) == 1 else None

        def listing(root):
            found = {}
            for where, _, files in os.walk(root):
                for f in files:
                    path = os.path.join(where, f)
                    with open(path, "rb") as stream:
                        found[os.path.relpath(path, root)] = stream.read()
            return found

        expected = listing(page_dir)
        got = listing(folder) if folder else {}
        check("the zip holds the page folder as it is, in one folder %s" % sorted(tops),
              folder is not None and got == expected,
              "differs: %s" % ", ".join(sorted(n for n in set(got) | set(expected)
                                               if got.get(n) != expected.get(n))))


def compressed_run():
    """Beside each file of the page and the program a host may serve, the same
    compressed with gzip and with brotli, for hosts that serve those."""
    files = sorted(f for f in os.listdir(page_dir)
                   if f.endswith((".html", ".css", ".js", ".wasm", ".svg", ".ico", ".webmanifest")))
    wrong = []
    for name in files:
        with open(os.path.join(page_dir, name), "rb") as f:
            data = f.read()
        for suffix, unpack in ((".gz", gzip.decompress), (".br", brotli.decompress)):
            path = os.path.join(page_dir, name + suffix)
            if not os.path.isfile(path):
                wrong.append(name + suffix + " missing")
                continue
            with open(path, "rb") as f:
                if unpack(f.read()) != data:
                    wrong.append(name + suffix + " differs")
    check("each of the page's %d files has a .gz and a .br copy beside it, the same once "
          "unpacked" % len(files), len(files) >= 10 and not wrong, "; ".join(wrong))


zip_run()
compressed_run()
with StaticServer(page_dir) as server:
    url = server.url + "index.html"

    with Browser() as browser:
        page = browser.page
        prepare(page)
        finished_page(page, url)
        ratios_run(page, url)
        mouse_run(page, url)
        keyboard_run(page, url)
        screen_reader_run(page, url)
        phones_run(page, url)
        android_run(page, url)
        visitor_font_run(page, url)
        without_service_workers(page, url)

        with StaticServer(page_dir, types={".wasm": "application/octet-stream"}) as untyped:
            progress_run(page, untyped.url + "index.html")

        page.send("Page.addScriptToEvaluateOnNewDocument",
                  source="delete globalThis.WebAssembly;")
        message_run(page, url, "no-webassembly", "this browser has no WebAssembly")

    with Browser(flags=["--disable-webgl", "--disable-3d-apis"]) as browser:
        prepare(browser.page)
        without_webgl_run(browser.page, url)

offline_run([])
policy_header_run(page_dir)

# --- 9. the console ----------------------------------------------------------------------
check("no error on the console and no uncaught exception, in every run", not console_problems,
      "; ".join(console_problems))

print("test-web: screenshots in %s" % shots)
check.finish()
