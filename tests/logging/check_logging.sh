#!/usr/bin/env bash
# The log line check: on the fixture tree, the plain qDebug, qInfo, qWarning
# and qCritical calls, the hand-made QMessageLoggers and the categories
# defined outside platform/system/PlatformLog.cpp (and nothing else:
# categorised lines, comments, other names, the categories of
# PlatformLog.cpp) are reported with a failing status; the real source tree
# passes.
set -uo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
exec bash "$HERE/../support/check-tree-script.sh" "$HERE/../../scripts/check-logging.sh" "$HERE/data/tree" "$HERE/expected.txt"
