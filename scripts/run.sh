#!/usr/bin/env bash
# Installs what is missing, builds only the application and the sample site
# (into build-run/, without the tests: scripts/test.sh builds those), starts the
# sample site on a free loopback port and the application against it. JOBS sets
# the number of build jobs. Without a display the application runs under a
# virtual X server, where nobody sees it (see README.md, "Looking at the
# screens"). The application's data lives in run-data/.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build-run}"
DATA_DIR="${DATA_DIR:-$ROOT/run-data}"
"$ROOT/scripts/install-deps.sh"
BUILD_DIR="$BUILD_DIR" BUILD_TARGETS="site-reader sample-site" "$ROOT/scripts/build.sh" -DBUILD_TESTING=OFF

LOG="$(mktemp)"
"$BUILD_DIR/tools/sample-site/sample-site" --port 0 --data "$ROOT/tools/sample-site/data" >"$LOG" 2>&1 &
SITE_PID=$!
trap 'kill $SITE_PID 2>/dev/null || true; rm -f "$LOG"' EXIT
SITE_URL=""
for _ in $(seq 1 100); do
  SITE_URL="$(sed -n 's/^listening on \(http[^ ]*\).*/\1/p' "$LOG" | head -n1)"
  [ -n "$SITE_URL" ] && break
  sleep 0.1
done
if [ -z "$SITE_URL" ]; then
  echo "run: the sample site did not start" >&2
  cat "$LOG" >&2
  exit 1
fi
echo "run: sample site at $SITE_URL"

if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
APP=("$BUILD_DIR/site-reader" --site "$SITE_URL" --services "$SITE_URL" --map-tiles "$SITE_URL/tiles/{z}/{x}/{y}.png"
     --data-dir "$DATA_DIR" "$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run: no display: the application runs under a virtual X server, unseen" >&2
  echo "run: set DISPLAY to a display to see it, or take screenshots (README.md)" >&2
  xvfb-run -a -s "-screen 0 1280x1024x24" "${APP[@]}"
else
  "${APP[@]}"
fi
