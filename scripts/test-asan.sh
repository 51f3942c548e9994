#!/usr/bin/env bash
# The quick sanitised run: builds only the tests labelled "rows" (every test
# that makes rows or list models: models, row views, every list screen) with
# AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ (or
# $ASAN_BUILD_DIR) and runs them headless. Freed memory is overwritten, so a
# row used after it was deleted fails at once instead of now and then; any
# undefined behaviour (float-to-integer overflow included) ends the program.
# `SANITIZE=1 scripts/test.sh` runs the whole suite the same way (CI).
# Extra arguments go to the CMake configure step.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${ASAN_BUILD_DIR:-$ROOT/build-asan}"
JOBS="${JOBS:-$(nproc)}"

LAUNCHER=()
if command -v ccache >/dev/null; then
  LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Paths below the checkout are hashed relative to it, so that another
  # checkout of the same sources finds what this one compiled.
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ROOT}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
fi
cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSITE_READER_ASAN=ON \
  -DSITE_READER_BENCH=OFF "${LAUNCHER[@]}" "$@" >/dev/null

# The target rows_tests builds every test labelled "rows" (tests/CMakeLists.txt).
cmake --build "$BUILD_DIR" -j "$JOBS" --target rows_tests

# shellcheck source=scripts/sanitizer-env.sh
source "$ROOT/scripts/sanitizer-env.sh"
export QT_QPA_PLATFORM=offscreen
export QTWEBENGINE_DISABLE_SANDBOX=1

cd "$BUILD_DIR"
start=$(date +%s)
ctest --output-on-failure -j "${TEST_JOBS:-4}" --timeout 600 -L "^rows\$"
echo "sanitised tests (label rows): $(( $(date +%s) - start )) s"
