#!/usr/bin/env bash
# The whole test run: dependencies, the Linux build with its tests, and the
# Windows cross build of the portable libraries and tools.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)
# RQ_DESKTOP=ON: the Linux desktop program and its window tests must build here.
cmake --preset default -DRQ_DESKTOP=ON >/dev/null
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"

cmake --preset mingw >/dev/null
cmake --build --preset mingw -j "$jobs"
echo "Windows cross build: ok"
tests/wine/check-program-file.sh build/mingw

# RQUpdater.exe under Wine, driven like a user against the virtual radio.
# RQ_WINE_TESTS=0 skips it.
if [ "${RQ_WINE_TESTS:-1}" != 0 ]; then
  tests/wine/run-wine-tests.sh build/default build/mingw
fi

# Static analysis, the sanitizer builds and the fuzz targets (each stage
# timed). RQ_RELIABILITY=0 skips them; RQ_FUZZ_SECONDS sets the fuzzing time.
if [ "${RQ_RELIABILITY:-1}" != 0 ]; then
  scripts/reliability-checks.sh
fi
