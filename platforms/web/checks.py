"""The browser tests' checks: one line each, counted, and the exit status
they give."""

import sys


class Checks:
    def __init__(self, prefix):
        self.prefix = prefix
        self.passed = self.failed = 0

    def __call__(self, description, ok, detail=""):
        if ok:
            self.passed += 1
            print("%s: ok: %s" % (self.prefix, description))
        else:
            self.failed += 1
            print("%s: FAILED: %s%s" % (self.prefix, description, " (" + detail + ")" if detail else ""),
                  file=sys.stderr)
        return ok

    def finish(self):
        """Prints the counts and exits: 1 if any check failed or none ran."""
        print("%d passed, %d failed" % (self.passed, self.failed))
        sys.exit(1 if self.failed or not self.passed else 0)
