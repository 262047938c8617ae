#!/bin/sh
# A cold start of the application, as a director sees it: from the start of
# the process until the main window is up, or, with a restore snapshot of a
# live meet in the home folder, until the resume offer is shown; then the
# application is ended at once (SIGKILL: its quitting is not part of the
# start, and nothing of the home folder changes). Time the whole script from
# outside, e.g.
#
#   build/bench/bench_big_meet --write-home /tmp/home6000 --size 6000 --snapshot
#   /usr/bin/time -v bench/cold_start.sh build/src/corvexa /tmp/home6000
#
# The home folder is used as it is (settings, certificate, projects,
# snapshot); the first start in a new one also makes the link's certificate,
# so time the runs after it. Runs offscreen.
#
#   cold_start.sh CORVEXA HOME [offer]
# With "offer" it waits for the resume offer, else for the main window.
# With COLD_START_RSS set, the memory held at that moment (VmRSS) is written
# to standard error.
set -eu
app=$1
home=$2
marker='Main host window open'
[ "${3:-}" = offer ] && marker='presenting resumeAlert'

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkfifo "$dir/out"
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache \
    QT_QPA_PLATFORM=offscreen "$app" > "$dir/out" 2>/dev/null &
pid=$!
# Read the console until the marker; keep draining it afterwards so the
# application never blocks on a full pipe while it quits.
{
    if grep -m1 -q -F "$marker"; then
        # The memory the process holds as the marker is written (its peak is
        # what /usr/bin/time reports).
        [ -n "${COLD_START_RSS:-}" ] && grep -E '^VmRSS' "/proc/$pid/status" >&2
        kill -KILL "$pid"
    fi
    cat > /dev/null
} < "$dir/out"
wait "$pid" || true
