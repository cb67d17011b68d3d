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
import tempfile

from PIL import Image

FIREFOX = "/usr/bin/firefox-esr"
TOOLS = (FIREFOX, "xdotool", "import")
# The outline the page draws round the window's box.
OUTLINE = (0x9a, 0x9a, 0x9a)

PREFERENCES = """\
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("browser.aboutwelcome.enabled", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("app.update.disabledForTesting", true);
user_pref("browser.tabs.warnOnClose", false);
user_pref("browser.sessionstore.resume_from_crash", false);
user_pref("extensions.autoDisableScopes", 15);
"""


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
        self.profile = tempfile.mkdtemp(prefix="driftdots-firefox-")
        with open(os.path.join(self.profile, "user.js"), "w") as prefs:
            prefs.write(PREFERENCES)
        self.log = open(os.path.join(self.profile, "firefox.log"), "w")
        self.process = subprocess.Popen(
            [FIREFOX, "-profile", self.profile, "-no-remote", "-new-instance", "--kiosk", url],
            stdout=self.log, stderr=subprocess.STDOUT,
            env=dict(os.environ, MOZ_CRASHREPORTER_DISABLE="1"))

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        try:
            self.process.wait(15)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)
