#!/usr/bin/python3
"""Listens to the page through Orca, Debian's screen reader, in chromium.

Run it through tests/session/atspi_session.sh, as the desktop program's
Orca test (tests/session/orca_test.py) is run, whose speech server, Orca
and transcript it shares. It serves the page on 127.0.0.1, opens it in
chromium on that private desktop (not headless, with its accessibility on),
and works the window with the keyboard alone: after each key, what Orca
said must be what it must say, every sentence in order and nothing else.
The loading must be said as it starts and ends, never as a percentage; Tab
goes through the controls in the order of the layout the build wrote, past
the last one to the page and back with Shift+Tab.

    orca_test.py PAGE_DIR LAYOUT
"""

import os
import subprocess
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "tests", "session"))
sys.path.insert(0, os.path.join(here, "..", "..", "tests"))
import orca_test  # noqa: E402
import window_layout  # noqa: E402
from devtools import CHROMIUM, StaticServer  # noqa: E402
from orca_test import Maybe  # noqa: E402

page_dir, layout_path = sys.argv[1:3]
layout = window_layout.load(layout_path)
START = 60.0
# Orca reads a page through once it has loaded.
READ_THROUGH_QUIET = 3.0


def echo(key):
    """Orca's echo of a key: its own words, not the page's, which it may drop
    when the page's answer comes at once (seen under load on two cores)."""
    return Maybe(key)


class Window(orca_test.Window):
    """The window as the keys have left it, and what Orca says of each
    control the focus reaches: the desktop's words, with chromium's names
    for the roles."""

    slider_role = "horizontal slider"
    canvas_name = "Dots animation image"

    def tab_to(self, listener, name):
        """Tab or Shift+Tab, whichever is shorter, until name has the focus,
        hearing each control reached."""
        order = self.order
        forwards = order.index(name) >= order.index(self.focus)
        while self.focus != name:
            self.focus = order[order.index(self.focus) + (1 if forwards else -1)]
            said = listener.press("Tab" if forwards else "shift+Tab",
                                  [echo("tab" if forwards else "left shift")]
                                  + self.spoken(self.focus)
                                  + ([Maybe("Focus mode")] if self.focus == order[0] else []))
            self.heard(self.focus, said)
        return said


def window_named(title):
    """The id of a visible window of that title, or None."""
    ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                         capture_output=True, text=True).stdout.split()
    return ids[0] if ids else None


def hear_the_load(listener):
    """Waits until the page says it has loaded and Orca has read it through."""
    transcript = listener.transcript
    deadline = time.monotonic() + START
    while "driftdots has loaded" not in transcript.new():
        listener.alive()
        if time.monotonic() > deadline:
            raise orca_test.Failure(f"Orca never said the page had loaded: {transcript.new()}")
        time.sleep(0.1)
    heard = len(transcript.new())
    quiet_since = time.monotonic()
    while time.monotonic() - quiet_since < READ_THROUGH_QUIET:
        time.sleep(0.1)
        if len(transcript.new()) != heard:
            heard, quiet_since = len(transcript.new()), time.monotonic()
    said = transcript.take("(the page loads)")
    if "Loading driftdots" not in said:
        raise orca_test.Failure(f"Orca did not say the page was loading: {said}")
    percentages = [s for s in said if "%" in s]
    if percentages:
        raise orca_test.Failure(f"Orca read the download's percentages: {percentages}")


def work_the_page(listener, start):
    # The program held back as a first visit over a network holds it: on the
    # loopback the window would be up before Orca reads the page, and the
    # loading it is to say would be over.
    with StaticServer(page_dir, held={".wasm": 3.0}) as server:
        profile = os.path.join(os.environ["XDG_RUNTIME_DIR"], "chromium-profile")
        command = [
            CHROMIUM, "--force-renderer-accessibility", "--enable-unsafe-swiftshader",
            "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
            "--disable-component-update", "--disable-sync", "--password-store=basic",
            # No bar about the flags a test gives it, which Orca would read.
            "--test-type", "--user-data-dir=" + profile, "--window-position=0,0",
            "--window-size=800,600", "--app=" + server.url + "index.html",
        ]
        if os.geteuid() == 0:
            command.insert(1, "--no-sandbox")
        start("chromium", command)
        # The only browser on this private desktop; a busy machine gave a
        # search by its process no window once.
        orca_test.wait_for("chromium's window", lambda: window_named("driftdots"), START,
                           listener)
        found = window_named("driftdots")
        subprocess.run(["xdotool", "windowactivate", found], capture_output=True)
        hear_the_load(listener)

        window = Window(layout)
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
        if "Focus mode" not in window.tab_to(listener, window.order[0]):
            # Orca enters focus mode on the slider by itself, but on a busy
            # machine it once stayed in browse mode, where the arrows walk the
            # page instead: a user then switches, as here, with Orca+A.
            listener.press("Insert+a", [echo("insert"), echo("a"), "Focus mode"])
        listener.press("Right", ["260"])
        listener.press("End", ["1000"])
        listener.press("Home", ["50"])
        listener.press("Next", [echo("page down"), "100"])


status = orca_test.listening(work_the_page, "web orca_test")
if status == 0:
    print("PASS: Orca said what each key changed in the page, and nothing while the dots moved")
sys.exit(status)
