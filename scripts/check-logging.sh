#!/usr/bin/env bash
# Checks that every log line in the source tree names its logging category
# (qCDebug, qCInfo, qCWarning, qCCritical with one of platform/system/
# PlatformLog.h's categories, or PlatformLog::write): a plain qDebug, qInfo,
# qWarning or qCritical call is reported. Lines that are comments are passed
# over.
#
# Usage: scripts/check-logging.sh [SOURCE_ROOT]   (default: src/ of the repository)
# Prints each plain call; exits 1 when there is one.
set -euo pipefail
ROOT="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/src}"
if [[ ! -d "$ROOT" ]]; then
  echo "check-logging: no source tree at $ROOT" >&2
  exit 2
fi

status=0
while IFS= read -r -d '' file; do
  rel="${file#"$ROOT"/}"
  lineno=0
  while IFS= read -r line; do
    lineno=$((lineno + 1))
    [[ "$line" =~ ^[[:space:]]*(//|\*|/\*) ]] && continue
    if [[ "$line" =~ (^|[^A-Za-z0-9_])q(Debug|Info|Warning|Critical)[[:space:]]*\( ]]; then
      echo "src/$rel:$lineno: ${line#"${line%%[![:space:]]*}"}  (log through a category)"
      status=1
    fi
  done <"$file"
done < <(find "$ROOT" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

if ((status == 0)); then
  echo "check-logging: every log line names its category"
fi
exit $status
