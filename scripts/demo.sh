#!/usr/bin/env bash
# The main job: build, then show what the embedded image holds.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
build/release/bin/rq-image inspect --embedded
