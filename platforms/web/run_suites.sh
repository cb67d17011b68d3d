#!/usr/bin/env bash
# Runs each of the page's test suites (make test-web) to its end, whether or
# not one before it failed, then names those that failed; exits 1 if any did.
# Each argument is a suite: its name, a colon, and the command line to run.
#
#   run_suites.sh "NAME: COMMAND..." ...
set -uo pipefail
failed=()
passed=()
for suite in "$@"; do
    name=${suite%%:*}
    echo "=== test-web: $name"
    if bash -c "${suite#*:}"; then
        passed+=("$name")
    else
        failed+=("$name")
        echo "=== test-web: $name FAILED"
    fi
done
summary="test-web: ${#passed[@]} suites passed"
[ ${#passed[@]} -eq 0 ] || summary+=" (${passed[*]})"
summary+=", ${#failed[@]} failed"
[ ${#failed[@]} -eq 0 ] || summary+=" (${failed[*]})"
echo "$summary"
[ ${#failed[@]} -eq 0 ]
