#!/usr/bin/env bash
# The front door on a machine that has no make yet, as a fresh Debian has
# none: installs it, then hands every argument to it.
#
#   ./make TARGET...      e.g. ./make run, ./make test
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
command -v make >/dev/null || "$here/scripts/install-deps" make
cd "$here"
exec make "$@"
