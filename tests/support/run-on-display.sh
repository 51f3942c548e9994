#!/usr/bin/env bash
# Runs a test program on its own virtual X server (Xvfb), so that what it
# checks is drawn by a real window system and not by the offscreen platform.
# The server picks a free display itself (-displayfd), so several of these
# can run side by side under ctest -j.
set -euo pipefail
fifo="$(mktemp -u)"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; rm -f "$fifo"' EXIT
read -r -t 30 display_number <"$fifo"
export DISPLAY=":${display_number}"
export QT_QPA_PLATFORM=xcb
"$@"
