#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs every
# test headless (programs named *_display on their own virtual X server).
#
# SANITIZE=1 builds and runs the same with AddressSanitizer and
# UndefinedBehaviorSanitizer (CMake option SITE_READER_ASAN) into build-asan/
# (or $BUILD_DIR): any report fails its test. .ci/run uses this form.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
CONFIGURE=(-DSITE_READER_WERROR=ON)
if [ "${SANITIZE:-0}" = 1 ]; then
  export BUILD_DIR="${BUILD_DIR:-$ROOT/build-asan}"
  CONFIGURE+=(-DSITE_READER_ASAN=ON)
  # shellcheck source=scripts/sanitizer-env.sh
  source "$ROOT/scripts/sanitizer-env.sh"
else
  export BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
fi
"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/build.sh" "${CONFIGURE[@]}"
export QT_QPA_PLATFORM=offscreen
export QTWEBENGINE_DISABLE_SANDBOX=1
cd "$BUILD_DIR"
start=$(date +%s)
ctest --output-on-failure -j "${TEST_JOBS:-4}" --timeout 600 "$@"
echo "test: every test passed in $(($(date +%s) - start)) s"
