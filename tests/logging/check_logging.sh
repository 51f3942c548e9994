#!/usr/bin/env bash
# The log line check: on the fixture tree, the plain qDebug, qInfo, qWarning
# and qCritical calls (and nothing else: categorised lines, comments, other
# names) are reported with a failing status; the real source tree passes.
set -uo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
CHECK="$HERE/../../scripts/check-logging.sh"

out="$(bash "$CHECK" "$HERE/data/tree")"
rc=$?
if [[ $rc -ne 1 ]]; then
  echo "fixture tree: status $rc, expected 1"
  exit 1
fi
if ! diff -u "$HERE/expected.txt" <(printf '%s\n' "$out"); then
  echo "fixture tree: reported lines differ"
  exit 1
fi
bash "$CHECK" "$HERE/../../src" || { echo "source tree: plain log lines"; exit 1; }
