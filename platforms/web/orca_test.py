#!/usr/bin/python3
"""Listens to the page through Orca, Debian's screen reader, in chromium or
in firefox-esr: one browser a run, so that each reports on its own.

Run it through tests/session/atspi_session.sh, as the desktop program's
Orca test (tests/session/orca_test.py) is run, whose speech server, Orca
and transcript it shares. It serves the page on 127.0.0.1 and opens it from
a fresh profile in the browser's own window, its toolbar included, with its
accessibility on; then it works the page with the keyboard alone, as a
blind visitor would: after each key, what Orca said must be what it must
say, every sentence in order and nothing else.

- The first visit: the loading said as it starts and ends, and never as a
  percentage.
- Tab through the window's controls in the order of the layout the build
  wrote, each pressed; another window in front and then the browser's
  again, the same control; Tab past the last control to the page and
  Shift+Tab back; Shift+Tab out of the first to the browser's toolbar and
  Tab back in to it; the slider's values.
- Browse mode: B to Start/Stop and Return press it, and Tab goes on from
  there in the window's order; X to Tails, Space, Shift+Tab back, and Tab
  out at the window's end.
- From the last control to the address bar (Ctrl+L), and Tab through the
  toolbar back in to the first control.
- The page read line by line (Down): the window by its name as a window,
  then each control once, in the window's order, with its name and state.
- F5: the loading said again, in words.

Orca never says "embedded".

    orca_test.py chromium|firefox PAGE_DIR LAYOUT
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "tests", "session"))
sys.path.insert(0, os.path.join(here, "..", "..", "tests"))
import firefox_profile  # noqa: E402
import orca_test  # noqa: E402
import window_layout  # noqa: E402
from devtools import CHROMIUM, StaticServer  # noqa: E402
from orca_test import Maybe  # noqa: E402

START = 60.0
# Orca reads a page through once it has loaded.
READ_THROUGH_QUIET = 3.0
# How long the page keeps a sentence it said (controls.js), and a margin.
SAID_FOR = 5.0 + 1.0
# Lines of the page's own text above the window, at most, in either browser.
LINES_ABOVE = 8
PERCENTAGE = re.compile(r"\d+ ?(%|percent)")


def echo(key):
    """Orca's echo of a key: its own words, not the page's, which it may drop
    when the page's answer comes at once (seen under load on two cores)."""
    return Maybe(key)


class Chromium:
    name = "chromium"
    # Its window's title once the page is in it.
    title = "driftdots - Chromium"
    slider_role = "horizontal slider"
    # From the address bar to the page: its install and bookmark buttons.
    tabs_to_page = 3

    def __init__(self, scratch):
        self.profile = os.path.join(scratch, "profile")

    def command(self, url):
        command = [
            CHROMIUM, "--force-renderer-accessibility", "--enable-unsafe-swiftshader",
            "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
            "--disable-component-update", "--disable-sync", "--password-store=basic",
            # No bar about the flags a test gives it, which Orca would read.
            "--test-type", "--user-data-dir=" + self.profile, "--window-position=0,0",
            "--window-size=800,600", url,
        ]
        if os.geteuid() == 0:
            command.insert(1, "--no-sandbox")
        return command


class Firefox:
    name = "firefox"
    title = "driftdots — Mozilla Firefox"
    slider_role = "slider"
    # From the address bar to the page: its bookmark and account buttons.
    tabs_to_page = 3

    def __init__(self, scratch):
        self.profile = firefox_profile.new_profile(scratch)

    def command(self, url):
        return firefox_profile.command(self.profile, url)


class Window(orca_test.Window):
    """The window as the keys have left it, and what Orca says of each
    control the focus reaches: the desktop's words, with the browser's names
    for the roles."""

    canvas_name = "Dots animation image"
    captions = {"Label1(0)": "Fast", "Label1(1)": "Slow"}

    def __init__(self, layout, browser):
        super().__init__(layout)
        self.slider_role = browser.slider_role
        self.mirrored = list(layout.boxes)

    def tab_to(self, listener, name):
        """Tab or Shift+Tab, whichever is shorter, until name has the focus,
        hearing each control reached."""
        order = self.order
        forwards = order.index(name) >= order.index(self.focus)
        while self.focus != name:
            left = self.focus
            self.focus = order[order.index(self.focus) + (1 if forwards else -1)]
            said = listener.press("Tab" if forwards else "shift+Tab",
                                  [echo("tab" if forwards else "left shift")]
                                  + self.spoken(self.focus) + self.mode_words(left))
            self.heard(self.focus, said)
        return said

    def heard(self, name, said):
        # Orca's words on its mode may follow the canvas's state.
        super().heard(name, [s for s in said if not s.endswith(" mode")])

    def mode_words(self, left):
        """What Orca may add of its modes as the focus moves from left: it
        enters focus mode on the slider by itself, and leaves it after."""
        if self.focus == self.order[0]:
            return [Maybe("Focus mode")]
        return [Maybe("Browse mode")] if left == self.order[0] else []

    def lines(self):
        """The window as Down reads it in browse mode: its name, then each
        control on a line of its own, in the window's order."""
        return [["Form1 window"]] + [[self.captions[name]] if name in self.captions
                                     else self.spoken(name) for name in self.mirrored]


def window_named(title):
    """The id of a visible window of that title, or None."""
    ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                         capture_output=True, text=True).stdout.split()
    return ids[0] if ids else None


def to_front(listener, title):
    """Makes the window of that title the active one."""
    found = window_named(title)
    active = lambda: subprocess.run(["xdotool", "getactivewindow"], capture_output=True,
                                    text=True).stdout.strip() == found
    subprocess.run(["xdotool", "windowactivate", found], capture_output=True)
    orca_test.wait_for(f"{title} in front", active, START, listener)


def until_quiet(listener, what, quiet, timeout=orca_test.SPEECH_TIMEOUT, something=True):
    """Waits for Orca to say something (unless something is false), then for
    it to be quiet for a while; returns what it said."""
    transcript = listener.transcript
    deadline = time.monotonic() + timeout
    while something and not transcript.new():
        listener.alive()
        if time.monotonic() > deadline:
            raise orca_test.Failure(f"after {what}, Orca said nothing")
        time.sleep(0.05)
    heard, quiet_since = len(transcript.new()), time.monotonic()
    while time.monotonic() - quiet_since < quiet:
        time.sleep(0.1)
        if len(transcript.new()) != heard:
            heard, quiet_since = len(transcript.new()), time.monotonic()
    return transcript.take(what)


def hear_the_load(listener, what):
    """Waits until the page says it has loaded and Orca has read it through;
    the loading must have been said in words, and no percentage."""
    transcript = listener.transcript
    deadline = time.monotonic() + START
    while "driftdots has loaded" not in transcript.new():
        listener.alive()
        if time.monotonic() > deadline:
            raise orca_test.Failure(f"Orca never said the page had loaded: {transcript.new()}")
        time.sleep(0.1)
    said = until_quiet(listener, what, READ_THROUGH_QUIET)
    if "Loading driftdots" not in said:
        raise orca_test.Failure(f"at {what}, Orca did not say the page was loading: {said}")
    percentages = [s for s in said if PERCENTAGE.search(s)]
    if percentages:
        raise orca_test.Failure(f"at {what}, Orca read the download's percentages: {percentages}")


def hear_back_in(listener, window):
    """Tab from the browser's toolbar back into the page, to the window's
    first control. Orca may say nothing of it: it takes the first focus in
    a page it was not in for its own starting point, silently (on a page of
    a button and a link as well), but says where the focus is when asked
    (keypad Enter)."""
    listener.press("Tab", [echo("tab"), Maybe("main content")]
                   + [Maybe(s) for s in window.spoken(window.order[0])] + [Maybe("Focus mode")])
    # With the control's name, or without where Orca took it in silently.
    listener.press("KP_Enter", [
        re.compile(f"(Tick interval in milliseconds {window.slider_role} )?"
                   f"{window.interval} [0-9]+ percent"),
        Maybe("Fast at 50, slow at 1000")])


def either_mode(listener, mode):
    """Orca+A until Orca is in mode ("Focus mode" or "Browse mode"): the key
    toggles, and which mode Orca has chosen after a change of focus is its
    own affair."""
    said = listener.press("Insert+a", [echo("insert"), echo("a"),
                                       re.compile("(Focus|Browse) mode")])
    if said[-1] != mode:
        listener.press("Insert+a", [echo("insert"), echo("a"), mode])


def work_the_page(listener, start, browser, page_dir, layout):
    # The program held back as a first visit over a network holds it: on the
    # loopback the window would be up before Orca reads the page, and the
    # loading it is to say would be over.
    with StaticServer(page_dir, held={".wasm": 3.0}) as server:
        start(browser.name, browser.command(server.url + "index.html"))
        # The only browser on this private desktop; a busy machine gave a
        # search by its process no window once.
        orca_test.wait_for(f"{browser.name}'s window", lambda: window_named(browser.title),
                           START, listener)
        to_front(listener, browser.title)
        hear_the_load(listener, "(the page loads)")
        work_the_window(listener, start, Window(layout, browser), browser)

        # A reload: the loading said again, and the keys reach the window.
        listener.press("F5", [echo("F5")], quiet=0)
        hear_the_load(listener, "(F5: the page loads again)")
        Window(layout, browser).tab_to(listener, "Picture1")
    embedded = [s for _, said in listener.transcript.steps for s in said if "embedded" in s]
    if embedded:
        raise orca_test.Failure(f"Orca called the window embedded: {embedded}")


def work_the_window(listener, start, window, browser):
    window.tab_to(listener, "Picture1")
    window.tab_to(listener, "cmdStartStop")
    window.moving = True
    listener.press("space", [echo("space"), "Stop the animation", "Moving"])
    listener.hear(f"({orca_test.RUNNING_SILENCE:g} s moving)", [], timeout=0,
                  quiet=orca_test.RUNNING_SILENCE)
    window.moving = False
    listener.press("space", [echo("space"), "Start the animation", "Stopped"])
    listener.press("Return", [echo("return"), "Stop the animation", "Moving"])
    listener.press("Return", [echo("return"), "Start the animation", "Stopped"])

    # Another window in front, and the browser's back: the same control.
    start("another window", ["xmessage", "-title", "another window", "another window"])
    orca_test.wait_for("another window", lambda: window_named("another window"), START,
                       listener)
    # It has no accessibility: Orca says nothing of it.
    to_front(listener, "another window")
    listener.hear("(another window in front)", [])
    to_front(listener, browser.title)
    until_quiet(listener, "(the browser's window in front again)", orca_test.QUIET,
                something=False)
    listener.press("KP_Enter", [re.compile("Start/Stop push button( Start the animation)?"),
                                Maybe("Start the animation")])

    window.tab_to(listener, "cmdAdd")
    for key in ("space", "Return"):
        window.count += 1
        listener.press(key, [echo(key.lower()), orca_test.dots(window.count)])
    window.tab_to(listener, "cmdRemove")
    while window.count > 1:
        window.count -= 1
        key = "Return" if window.count % 2 else "space"
        listener.press(key, [echo(key.lower()), orca_test.dots(window.count)])
    listener.press("Return", [echo("return"), "Still 1 dot"])
    window.tab_to(listener, "Check1")
    listener.press("space", [echo("space"), "checked"])
    window.tails = True

    # Past the last control to the page, and back.
    listener.press("Tab", [echo("tab"), "the Debian package link"])
    listener.press("shift+Tab", [echo("left shift")] + window.spoken("Check1"))
    window.tab_to(listener, window.order[0])

    # Out of the first control to the browser's toolbar, and back in to it,
    # whichever way the window was left.
    listener.press("shift+Tab", [echo("left shift"), Maybe("Navigation tool bar"),
                                 re.compile(".+ push button")])
    hear_back_in(listener, window)

    either_mode(listener, "Focus mode")
    listener.press("Right", ["260"])
    listener.press("End", ["1000"])
    listener.press("Home", ["50"])
    listener.press("Next", [echo("page down"), "100"])
    window.interval = 100

    # Browse mode: the mirror B or X moves to hands the focus to its control
    # in the window, and Tab and Shift+Tab go on from there in the window's
    # order, and out at its end.
    either_mode(listener, "Browse mode")
    window.focus = "cmdStartStop"
    listener.press("b", [echo("b")] + window.spoken("cmdStartStop"))
    window.moving = True
    listener.press("Return", [echo("return"), "Stop the animation", "Moving"])
    window.tab_to(listener, "cmdAdd")
    window.focus = "Check1"
    listener.press("x", [echo("x")] + window.spoken("Check1"))
    window.tails = False
    listener.press("space", [echo("space"), "not checked"])
    window.tab_to(listener, "cmdStartStop")
    window.moving = False
    listener.press("space", [echo("space"), "Start the animation", "Stopped"])
    window.tab_to(listener, "Check1")
    listener.press("Tab", [echo("tab"), "the Debian package link"])
    listener.press("shift+Tab", [echo("left shift")] + window.spoken("Check1"))

    # To the address bar from inside the window, and Tab on through the
    # toolbar back into the page: to the first control again, though the
    # page kept the canvas as its focus meanwhile, as it does while another
    # window is in front.
    subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+l"], check=True)
    said = until_quiet(listener, "ctrl+l", orca_test.QUIET)
    if not any("ddress" in s for s in said):
        raise orca_test.Failure(f"Ctrl+L: Orca did not say the address bar: {said}")
    for _ in range(browser.tabs_to_page - 1):
        subprocess.run(["xdotool", "key", "--clearmodifiers", "Tab"], check=True)
        until_quiet(listener, "Tab", orca_test.QUIET)
    window.focus = window.order[0]
    hear_back_in(listener, window)

    # The page line by line, once what the page said has gone: the lines of
    # text above the window, the window, each control on a line of its own
    # in the window's order, and the next paragraph.
    listener.hear("(the page's sentences go)", [], timeout=0, quiet=SAID_FOR)
    either_mode(listener, "Browse mode")
    listener.press("ctrl+Home", [echo("left control"), "driftdots heading level 1"])
    for _ in range(LINES_ABOVE):
        subprocess.run(["xdotool", "key", "Down"], check=True)
        if until_quiet(listener, "Down", orca_test.QUIET) == ["Form1 window"]:
            break
    else:
        raise orca_test.Failure('reading line by line, Orca never said "Form1 window"')
    for line in window.lines()[1:]:
        listener.press("Down", line)
    listener.press("Down", [re.compile("Keyboard: Tab and Shift\\+Tab go .*")])


BROWSERS = {"chromium": Chromium, "firefox": Firefox}


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in BROWSERS:
        sys.exit(f"usage: {sys.argv[0]} {'|'.join(BROWSERS)} PAGE_DIR LAYOUT")
    name, page_dir, layout_path = sys.argv[1:4]
    layout = window_layout.load(layout_path)
    os.environ.update(firefox_profile.ENVIRONMENT)
    scratch = tempfile.mkdtemp(prefix=f"driftdots-{name}-")
    try:
        browser = BROWSERS[name](scratch)
        status = orca_test.listening(
            lambda listener, start: work_the_page(listener, start, browser, page_dir, layout),
            f"web orca_test ({name})")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    if status == 0:
        print(f"PASS: Orca in {name} said what each key changed in the page, and nothing "
              "while the dots moved")
    return status


if __name__ == "__main__":
    sys.exit(main())
