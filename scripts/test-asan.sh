#!/usr/bin/env bash
# The quick sanitised run: builds only the tests labelled "rows" (every test
# that makes rows or list models: models, row views, every list screen; the
# label is derived from the test sources, see tests/CMakeLists.txt) with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs them headless.
# Freed memory is overwritten, so a row used after it was deleted fails at
# once instead of now and then; any undefined behaviour (float-to-integer
# overflow included) ends the program.
# It builds through scripts/build.sh with the options of the whole sanitised
# run (`SANITIZE=1 scripts/test.sh`, CI) into the same build-asan/ (or
# $ASAN_BUILD_DIR), so that the two never configure the folder differently.
# Extra arguments go to the CMake configure step.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export BUILD_DIR="${ASAN_BUILD_DIR:-$ROOT/build-asan}"

# The target rows_tests builds every test labelled "rows" (tests/CMakeLists.txt).
BUILD_TARGETS=rows_tests "$ROOT/scripts/build.sh" -DSITE_READER_WERROR=ON -DSITE_READER_ASAN=ON "$@"

# shellcheck source=scripts/sanitizer-env.sh
source "$ROOT/scripts/sanitizer-env.sh"
export QT_QPA_PLATFORM=offscreen
export QTWEBENGINE_DISABLE_SANDBOX=1

cd "$BUILD_DIR"
start=$(date +%s)
ctest --output-on-failure -j "${TEST_JOBS:-4}" --timeout 600 -L "^rows\$"
echo "sanitised tests (label rows): $(( $(date +%s) - start )) s"
