#!/usr/bin/env bash
# Checks that every log line in the source tree names one of the project's
# logging categories (qCDebug, qCInfo, qCWarning, qCCritical with one of
# platform/system/PlatformLog.h's categories, or PlatformLog::write): a plain
# qDebug, qInfo, qWarning or qCritical call is reported, and so are a
# QMessageLogger made by hand and a category defined (Q_LOGGING_CATEGORY)
# anywhere but platform/system/PlatformLog.cpp. Lines that are comments are
# passed over.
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
    text="${line#"${line%%[![:space:]]*}"}"
    if [[ "$line" =~ (^|[^A-Za-z0-9_])q(Debug|Info|Warning|Critical)[[:space:]]*\( ]]; then
      echo "src/$rel:$lineno: $text  (log through a category)"
      status=1
    elif [[ "$line" =~ (^|[^A-Za-z0-9_])QMessageLogger([^A-Za-z0-9_]|$) ]]; then
      echo "src/$rel:$lineno: $text  (log through a category of PlatformLog.h)"
      status=1
    elif [[ "$line" =~ (^|[^A-Za-z0-9_])Q_LOGGING_CATEGORY[[:space:]]*\( && "$rel" != platform/system/PlatformLog.cpp ]]; then
      echo "src/$rel:$lineno: $text  (categories are defined in platform/system/PlatformLog.cpp)"
      status=1
    fi
  done <"$file"
done < <(find "$ROOT" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

if ((status == 0)); then
  echo "check-logging: every log line names its category"
fi
exit $status
