#!/usr/bin/env bash
# The layer check: on the fixture tree (with its own Layers.txt), the
# includes that point up, the two folders of one layer that include each
# other, the stale "both" row, the folder in no layer, the platform sub-folder
# with no rank or including one above it, the CMake list that
# does not read the table, the folder list that names its library, and the
# folders and files (of sub-folders too)
# that the CMake lists leave out (and nothing else) are reported with a
# failing status; the real source tree passes.
set -uo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
CHECK="$HERE/../../scripts/check-layers.sh"

out="$(bash "$CHECK" "$HERE/data/tree")"
rc=$?
if [[ $rc -ne 1 ]]; then
  echo "fixture tree: status $rc, expected 1"
  exit 1
fi
if ! diff -u "$HERE/expected.txt" <(printf '%s\n' "$out"); then
  echo "fixture tree: reported includes differ"
  exit 1
fi
bash "$CHECK" "$HERE/../../src" || { echo "source tree: includes point up"; exit 1; }
