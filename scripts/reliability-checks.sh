#!/usr/bin/env bash
# The reliability stages of the test run, after the default build (build/default):
#   static analysis of the default build's sources (clang-tidy, cppcheck);
#   the whole test suite under AddressSanitizer + UndefinedBehaviorSanitizer;
#   the end-to-end and protocol tests under ThreadSanitizer;
#   both fuzz targets side by side, RQ_FUZZ_SECONDS each (default 90; 0 skips).
# The shortened fault campaign is one of the tests (faults.ShortCampaign), so
# it runs with the default and the sanitizer builds. Each stage prints how
# long it took; a finding in any of them fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
fuzz_seconds=${RQ_FUZZ_SECONDS:-90}
timings=()

stage() {
  local name=$1
  shift
  local start=$SECONDS
  echo "== $name"
  "$@"
  timings+=("$(printf '%-46s %5d s' "$name" $((SECONDS - start)))")
}

static_analysis() {
  scripts/static-analysis.sh build/default
}

asan_ubsan() {
  cmake --preset sanitize >/dev/null
  cmake --build --preset sanitize -j "$jobs"
  ctest --preset sanitize -j "$jobs"
}

# Only what the end-to-end tests run (rq-update, rq-radio-sim) and the
# protocol tests, whose block worker hands the port over without a lock.
tsan() {
  cmake --preset tsan >/dev/null
  cmake --build --preset tsan -j "$jobs" --target rq_e2e_tests rq_protocol_tests
  ctest --preset tsan -j "$jobs" -L e2e
  build/tsan/bin/rq_protocol_tests --gtest_brief=1
}

fuzz() {
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$jobs" --target rq_fuzz_image rq_fuzz_protocol
  local target pids=() failed=0
  for target in image protocol; do
    # The working corpus starts from the seeds and keeps what runs add.
    mkdir -p "build/fuzz/corpus/$target" "build/fuzz/artifacts/$target"
    local seed
    for seed in "tests/fuzz/corpus/$target/"*; do
      [ -e "build/fuzz/corpus/$target/${seed##*/}" ] || cp "$seed" "build/fuzz/corpus/$target/"
    done
    # A crash, a sanitizer report, a leak, or one input running over 10 s
    # (a hang) ends the target with a failure and leaves the input in
    # build/fuzz/artifacts.
    "build/fuzz/bin/rq_fuzz_$target" -max_total_time="$fuzz_seconds" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="build/fuzz/artifacts/$target/" \
      "build/fuzz/corpus/$target" >"build/fuzz/$target.log" 2>&1 &
    pids+=($!)
  done
  for i in 0 1; do
    target=$([ "$i" = 0 ] && echo image || echo protocol)
    if wait "${pids[$i]}"; then
      echo "fuzz $target: $(grep -E '^stat::number_of_executed_units' "build/fuzz/$target.log" |
        awk '{print $2}') inputs, no finding"
    else
      echo "fuzz $target: FAILED (build/fuzz/$target.log):" >&2
      tail -40 "build/fuzz/$target.log" >&2
      failed=1
    fi
  done
  return "$failed"
}

stage "static analysis (clang-tidy, cppcheck)" static_analysis
stage "whole test suite, ASan + UBSan" asan_ubsan
stage "end-to-end and protocol tests, TSan" tsan
if [ "$fuzz_seconds" != 0 ]; then
  stage "fuzzing, ${fuzz_seconds} s per target" fuzz
fi

echo "== reliability stages"
printf '%s\n' "${timings[@]}"
