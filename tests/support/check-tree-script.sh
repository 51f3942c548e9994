#!/usr/bin/env bash
# Runs a tree check script (scripts/check-*.sh, given the root of a source
# tree) twice: on a fixture tree it must fail with status 1 and report
# exactly the lines of an expected file; on the real src/ it must pass.
#
# Usage: tests/support/check-tree-script.sh SCRIPT FIXTURE_TREE EXPECTED
set -uo pipefail
CHECK="$1"
TREE="$2"
EXPECTED="$3"
SRC="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/src"

out="$(bash "$CHECK" "$TREE")"
rc=$?
if [[ $rc -ne 1 ]]; then
  echo "fixture tree: status $rc, expected 1"
  exit 1
fi
if ! diff -u "$EXPECTED" <(printf '%s\n' "$out"); then
  echo "fixture tree: reported lines differ"
  exit 1
fi
bash "$CHECK" "$SRC" || { echo "source tree: the check fails"; exit 1; }
