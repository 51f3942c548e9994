#!/usr/bin/env bash
# Configures and builds everything (application, sample site, tests, benchmarks)
# into build/ (or $BUILD_DIR) with $JOBS parallel jobs (all cores by default).
# BUILD_TARGETS (space-separated) builds only those targets. Further arguments
# go to CMake's configure step.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
JOBS="${JOBS:-$(nproc)}"
LAUNCHER=()
if command -v ccache >/dev/null; then
  LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Paths below the checkout are hashed relative to it, so that another
  # checkout of the same sources finds what this one compiled.
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ROOT}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
fi
cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "${LAUNCHER[@]}" "$@" >/dev/null
TARGETS=()
for target in ${BUILD_TARGETS:-}; do
  TARGETS+=(--target "$target")
done
cmake --build "$BUILD_DIR" -j "$JOBS" "${TARGETS[@]}"
