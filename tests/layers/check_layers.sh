#!/usr/bin/env bash
# The layer check: on the fixture tree (with its own Layers.txt), the
# includes that point up, the library whose folders are of two layers, the
# two folders of one layer that include each other, the stale "both" row, the folder in no layer, the platform sub-folder
# with no rank or including one above it, the CMake list that
# does not read the table, the folder list that names its library, and the
# folders and files (of sub-folders too)
# that the CMake lists leave out (and nothing else) are reported with a
# failing status; the real source tree passes.
set -uo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
exec bash "$HERE/../support/check-tree-script.sh" "$HERE/../../scripts/check-layers.sh" "$HERE/data/tree" "$HERE/expected.txt"
