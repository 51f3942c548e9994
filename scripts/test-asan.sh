#!/usr/bin/env bash
# Builds the list tests with AddressSanitizer into build-asan/ (or
# $ASAN_BUILD_DIR) and runs them headless. Freed memory is overwritten, so a
# row used after it was deleted fails at once instead of now and then.
# Extra arguments go to the CMake configure step.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${ASAN_BUILD_DIR:-$ROOT/build-asan}"
JOBS="${JOBS:-$(nproc)}"

# The tests of the lists: models, row views, side menu, category tree,
# post strips and grids, all-posts block, filtered list, demo catalogue.
LIST_TESTS=(
  platform_tst_listmodels
  platform_tst_rowlistview
  shell_tst_menu
  shell_tst_menucats
  home_tst_hlist
  home_tst_allposts
  posts_tst_filterposts
  flows_tst_demo
)

LAUNCHER=()
if command -v ccache >/dev/null; then
  LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSITE_READER_ASAN=ON \
  -DSITE_READER_BENCH=OFF "${LAUNCHER[@]}" "$@" >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS" --target "${LIST_TESTS[@]}"

# Leaks are not what this run looks for (the platform libraries keep a few
# on purpose); every freed block is filled so that reading it goes wrong.
# The web engine library, built without the sanitizer, frees some of its own
# objects with another size than it made them with; that check alone is
# off, so that the lists that open a post (and its web view) run here too.
export ASAN_OPTIONS="detect_leaks=0:halt_on_error=1:max_free_fill_size=65536:free_fill_byte=190:malloc_fill_byte=190:new_delete_type_mismatch=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export QT_QPA_PLATFORM=offscreen
export QTWEBENGINE_DISABLE_SANDBOX=1

PATTERN="$(printf '%s|' "${LIST_TESTS[@]}" | sed -e 's/_tst_/\/tst_/g' -e 's/|$//')"
cd "$BUILD_DIR"
start=$(date +%s)
ctest --output-on-failure -j "${TEST_JOBS:-4}" --timeout 600 -R "^(${PATTERN})\$"
echo "address-sanitised list tests: $(( $(date +%s) - start )) s"
