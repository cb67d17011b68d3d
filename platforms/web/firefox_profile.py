"""Debian's firefox-esr for the page's tests: a fresh profile that asks
nothing and fetches nothing at its first start, and the command that opens
a page in it."""

import os
import tempfile

FIREFOX = "/usr/bin/firefox-esr"
# Set in the browser's environment: no crash reporter's dialog.
ENVIRONMENT = {"MOZ_CRASHREPORTER_DISABLE": "1"}

# The last two: no new tab's page loaded in the background, which a screen
# reader announces ("Finished loading New Tab") wherever the focus is.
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
user_pref("browser.newtab.preload", false);
user_pref("browser.newtabpage.enabled", false);
"""


def new_profile(parent=None):
    """A new profile folder (in parent, if given), which the caller removes."""
    profile = tempfile.mkdtemp(prefix="driftdots-firefox-", dir=parent)
    with open(os.path.join(profile, "user.js"), "w") as prefs:
        prefs.write(PREFERENCES)
    return profile


def command(profile, url, *options):
    """Firefox on that profile, apart from any other firefox, opening url."""
    return [FIREFOX, "-profile", profile, "-no-remote", "-new-instance", *options, url]
