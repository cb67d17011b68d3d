#!/usr/bin/python3
"""make test-web: the page judged by the web's own tools, served as a host
serving the precompressed files with gzip serves it (devtools.StaticServer):

  1. Lighthouse (npm, platforms/web/web-tools), on a phone and on the
     desktop: 100 for accessibility, best practices and SEO. Its
     performance score, which swings with the machine's load, is reported
     by make bench-web, not checked here;
  2. axe-core (npm) injected once the program has started, on the desktop,
     on an iPhone-sized phone, and on an Android phone with touch, where
     Qt 6.4 would add its keyboard's text field: no violation, of any
     impact.

    audit_test.py PAGE_DIR WEB_TOOLS SHOTS
"""

import json
import os
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
from checks import Checks  # noqa: E402
from devtools import CHROMIUM, Browser, StaticServer  # noqa: E402

page_dir, tools, shots = sys.argv[1:4]
os.makedirs(shots, exist_ok=True)
check = Checks("test-web audits")
CATEGORIES = ("accessibility", "best-practices", "seo")
ANDROID = ("Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) "
           "Chrome/156.0.0.0 Mobile Safari/537.36")


def lighthouse(url, form, categories, out):
    """Lighthouse's report of one run, as a dict. form is "mobile" (its
    default: a phone on its slow 4G) or "desktop"."""
    flags = ["--headless=new", "--enable-unsafe-swiftshader"]
    if os.geteuid() == 0:
        # Chromium refuses to start its sandbox as root.
        flags.append("--no-sandbox")
    command = ["node", os.path.join(tools, "node_modules", "lighthouse", "cli", "index.js"), url,
               "--output=json", "--output-path=" + out, "--quiet",
               "--chrome-flags=" + " ".join(flags),
               "--only-categories=" + ",".join(categories)]
    if form == "desktop":
        command.append("--preset=desktop")
    with tempfile.TemporaryDirectory(prefix="driftdots-lighthouse-") as scratch:
        # Its Chrome's profile and logs go in TMPDIR; a scratch one goes with it.
        environment = dict(os.environ, CHROME_PATH=CHROMIUM, TMPDIR=scratch)
        run = subprocess.run(command, env=environment, capture_output=True, text=True,
                             timeout=300)
    if run.returncode != 0 or not os.path.isfile(out):
        return None, run.stderr.strip()[-2000:]
    with open(out, encoding="utf-8") as f:
        return json.load(f), ""


def failing_audits(report, category):
    """The audits that cost the category points, by id."""
    refs = report["categories"][category]["auditRefs"]
    return [r["id"] for r in refs if r["weight"] > 0
            and (report["audits"][r["id"]].get("score") or 0) < 1]


def lighthouse_run(url):
    for form in ("mobile", "desktop"):
        report, error = lighthouse(url, form, CATEGORIES,
                                   os.path.join(shots, "lighthouse-%s.json" % form))
        if report is None:
            check("Lighthouse %s runs" % form, False, error)
            continue
        scores = {c: round(100 * (report["categories"][c]["score"] or 0)) for c in CATEGORIES}
        short = {c: failing_audits(report, c) for c in CATEGORIES if scores[c] < 100}
        check("Lighthouse %s: accessibility, best practices and SEO 100 (%s)"
              % (form, ", ".join("%s %d" % (c, s) for c, s in scores.items())),
              all(s == 100 for s in scores.values()), "short of it: %s" % short)


AXE = {
    "desktop": dict(width=760, height=560, deviceScaleFactor=1, mobile=False),
    "iPhone": dict(width=390, height=844, deviceScaleFactor=3, mobile=True),
    "Android": dict(width=412, height=823, deviceScaleFactor=1.75, mobile=True),
}


def axe_run(url):
    with open(os.path.join(tools, "node_modules", "axe-core", "axe.min.js"),
              encoding="utf-8") as f:
        axe = f.read()
    for name, metrics in AXE.items():
        with Browser() as browser:
            page = browser.page
            for domain in ("Page", "Runtime"):
                page.send(domain + ".enable")
            page.send("Emulation.setDeviceMetricsOverride", **metrics)
            page.send("Emulation.setTouchEmulationEnabled", enabled=metrics["mobile"],
                      maxTouchPoints=5)
            if name == "Android":
                page.send("Emulation.setUserAgentOverride", userAgent=ANDROID,
                          platform="Linux armv8l")
            started = page.navigate(url) and page.wait_for(
                "performance.getEntriesByName('first-frame').length > 0", 60)
            page.pump(1.0)
            # Injected as the page's own script would be, past its policy,
            # which lets only the page's own files run.
            page.send("Runtime.evaluate", expression=axe)
            result = json.loads(page.evaluate(
                "axe.run(document, {resultTypes: ['violations']}).then(r => JSON.stringify("
                "r.violations.map(v => ({id: v.id, impact: v.impact, nodes: v.nodes.map("
                "n => n.target.join(' '))}))))"))
            page.screenshot().save(os.path.join(shots, "axe-%s.png" % name))
            check("axe on the %s: no violation (%s)" % (name, result or "none"),
                  started and not result)


with StaticServer(page_dir, precompressed=("gzip",)) as server:
    lighthouse_run(server.url + "index.html")
    axe_run(server.url + "index.html")
check.finish()
