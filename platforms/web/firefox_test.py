#!/usr/bin/python3
"""The page in a second browser, Debian's firefox-esr, on a private X
desktop (tests/x_session.sh): it runs on the virtual screen, in kiosk mode,
as on a desktop, and is read from the screen's pixels.
The window must show whole, opened stopped; a click on Start/Stop sets the
dots moving, clicks on "+" add dots, and Start/Stop stops them again.
Where the controls are comes from the layout the build wrote; the window is
found on the screen by its outline, which the page draws round it.

    tests/x_session.sh --screen 800x600x24 -- firefox_test.py PAGE_DIR LAYOUT SHOTS
"""

import os
import subprocess
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "tests"))
import window_layout  # noqa: E402
from checks import Checks  # noqa: E402
from devtools import StaticServer  # noqa: E402
from firefox import Firefox, find_window, missing_tools, screen  # noqa: E402
from window_picture import Form1Picture  # noqa: E402

page_dir, layout_path, shots = sys.argv[1:4]
os.makedirs(shots, exist_ok=True)
layout = window_layout.load(layout_path)
form = Form1Picture(layout)

check = Checks("test-web firefox")


class Screen:
    def __init__(self, corner):
        self.x, self.y = corner

    def shot(self, name=None):
        picture = screen().crop((self.x, self.y, self.x + form.width, self.y + form.height))
        if name:
            picture.save(os.path.join(shots, "firefox-%s.png" % name))
        return picture

    def click(self, point):
        subprocess.run(["xdotool", "mousemove", str(self.x + point[0]), str(self.y + point[1]),
                        "click", "1"], check=True)
        time.sleep(0.2)

    def moving(self, wait=0.8):
        before = self.shot()
        time.sleep(wait)
        return not form.same_picture(before, self.shot())


def main():
    for tool in missing_tools():
        sys.exit("firefox_test: %s is missing (scripts/install-deps web)" % tool)
    with StaticServer(page_dir) as server, Firefox(server.url + "index.html") as browser:
        corner, problems = None, ["no window seen"]
        deadline = time.monotonic() + 90
        while time.monotonic() < deadline and browser.process.poll() is None:
            picture = screen()
            corner = find_window(picture, form.width)
            if corner:
                shown = picture.crop((corner[0], corner[1], corner[0] + form.width,
                                      corner[1] + form.height))
                problems = form.problems(shown)
                if not problems:
                    break
            time.sleep(0.5)
        screen().save(os.path.join(shots, "firefox-page.png"))
        check("the window shows whole in firefox-esr (at %s)" % (corner,), not problems,
              "; ".join(problems))
        if problems:
            return
        window = Screen(corner)
        time.sleep(1.0)
        check("the window opens stopped", not window.moving())
        start_stop, add = layout["cmdStartStop"].centre, layout["cmdAdd"].centre
        window.click(start_stop)
        check("Start/Stop sets the dots moving", window.moving())
        before = form.ink(window.shot())
        for _ in range(8):
            window.click(add)
        time.sleep(0.8)
        added = form.ink(window.shot("added"))
        check('"+" adds dots (%d px of dots before eight clicks, %d after)' % (before, added),
              added > before + 150)
        window.click(start_stop)
        time.sleep(0.3)
        check("Start/Stop stops them again", not window.moving())
        window.shot("stopped")


main()
check.finish()
