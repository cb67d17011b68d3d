# Shell helpers for the tests that run the program in a session of their own.
# Source it: die reports and exits; wait_for polls a command until it succeeds,
# for at most the given number of seconds.

die() {
    echo "${0##*/}: $*" >&2
    exit 1
}

wait_for() {
    local seconds=$1 what=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || die "timed out after ${seconds} s waiting for $what"
        sleep 0.02
    done
}
