"""Debian's firefox-esr on a private X desktop (tests/x_session.sh), for the
page's test and its measurements: on the virtual screen, in kiosk mode, as
on a desktop, on a fresh profile of its own that asks nothing and fetches
nothing at its first start, and read from the screen's pixels.

    with Firefox(url) as browser:
        corner = find_window(screen(), width)
"""

import io
import os
import shutil
import subprocess

from PIL import Image

from devtools import end
from firefox_profile import ENVIRONMENT, FIREFOX, command, new_profile

TOOLS = (FIREFOX, "xdotool", "import")
# The outline the page draws round the window's box.
OUTLINE = (0x9a, 0x9a, 0x9a)


def missing_tools():
    return [tool for tool in TOOLS if shutil.which(tool) is None]


def screen():
    data = subprocess.run(["import", "-window", "root", "png:-"], check=True,
                          capture_output=True).stdout
    return Image.open(io.BytesIO(data)).convert("RGB")


def find_window(picture, width):
    """The top left corner of a window width pixels wide on the screen:
    inside the first row that holds the outline's colour all the way across
    the window and its outline."""
    want = width + 2
    for y in range(picture.height):
        run = 0
        for x in range(picture.width):
            run = run + 1 if picture.getpixel((x, y)) == OUTLINE else 0
            if run == want:
                return x - want + 2, y + 1
    return None


class Firefox:
    """firefox-esr showing url full-screen; self.process is its first
    process, whose descendants are its content processes."""

    def __init__(self, url):
        self.profile = new_profile()
        self.log = open(os.path.join(self.profile, "firefox.log"), "w")
        self.process = subprocess.Popen(command(self.profile, url, "--kiosk"),
                                        stdout=self.log, stderr=subprocess.STDOUT,
                                        env=dict(os.environ, **ENVIRONMENT))

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        end(self.process, 15)
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)
