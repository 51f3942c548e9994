#!/usr/bin/env bash
# Checks that C++ files follow .clang-format: the files given, or every .h
# and .cpp under src/, tests/, tools/ and bench/ (test fixtures under a
# data/ folder excepted). Lists each file that differs; exits 1 when one
# does. Fix a file with: clang-format -i FILE
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
CLANG_FORMAT="${CLANG_FORMAT:-clang-format}"
command -v "$CLANG_FORMAT" >/dev/null || { echo "check-format: $CLANG_FORMAT not found" >&2; exit 2; }

files=()
if (($# > 0)); then
  files=("$@")
else
  cd "$ROOT"
  while IFS= read -r -d '' f; do files+=("$f"); done < <(
    find src tests tools bench -type f \( -name '*.h' -o -name '*.cpp' \) -not -path '*/data/*' -print0 | sort -z)
fi

status=0
for f in "${files[@]}"; do
  if ! "$CLANG_FORMAT" --style=file --dry-run --Werror "$f" >/dev/null 2>&1; then
    echo "$f"
    status=1
  fi
done
if ((status == 0)); then
  echo "check-format: ${#files[@]} files follow .clang-format"
fi
exit $status
