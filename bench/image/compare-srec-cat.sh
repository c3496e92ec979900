#!/usr/bin/env bash
# Whole-process time of `rq-image check FILE` against `srec_cat FILE -o OUT
# -binary` on the same S-record file, run side by side in alternation so that
# both see the same machine load. Target: rq-image at most a tenth of
# srec_cat's time.
#
#   bench/image/compare-srec-cat.sh [BUILD_DIR] [RUNS]
#
# BUILD_DIR defaults to build/release (configure and build it first:
# cmake --preset release && cmake --build --preset release). Uses hyperfine
# when it is installed, otherwise its own loop timed with bash's
# EPOCHREALTIME, which costs no extra process.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${1:-build/release}
runs=${2:-200}
tool=$build/bin/rq-image
paths=$build/image/embedded/include/rq/StandInImagePaths.h
if [ ! -x "$tool" ] || [ ! -f "$paths" ]; then
  echo "no $tool or $paths: build $build first" >&2
  exit 1
fi
file=$(sed -n 's/.*kStandInSrecPath\[\] = "\(.*\)";/\1/p' "$paths")
out=$(mktemp)
trap 'rm -f "$out"' EXIT
echo "file: $file ($(stat -c %s "$file") bytes), $runs runs each"

if command -v hyperfine >/dev/null; then
  hyperfine -N --warmup 5 --runs "$runs" \
    "$tool check $file" "srec_cat $file -o $out -binary"
  exit 0
fi

# Microseconds of one run of the command, whole process.
time_us() {
  local start=${EPOCHREALTIME/[.,]/}
  "$@" >/dev/null
  local end=${EPOCHREALTIME/[.,]/}
  echo $((end - start))
}

"$tool" check "$file" >/dev/null  # warm the caches once
srec_cat "$file" -o "$out" -binary
ours=()
theirs=()
for ((i = 0; i < runs; i++)); do
  ours+=("$(time_us "$tool" check "$file")")
  theirs+=("$(time_us srec_cat "$file" -o "$out" -binary)")
done

median() { printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
mean() { printf '%s\n' "$@" | awk '{s += $1} END {printf "%d", s / NR}'; }
ours_median=$(median "${ours[@]}")
theirs_median=$(median "${theirs[@]}")
printf '%-34s median %6d us   mean %6d us\n' "rq-image check" "$ours_median" "$(mean "${ours[@]}")"
printf '%-34s median %6d us   mean %6d us\n' "srec_cat -o OUT -binary" "$theirs_median" \
  "$(mean "${theirs[@]}")"
awk -v a="$ours_median" -v b="$theirs_median" \
  'BEGIN {printf "rq-image takes %.3f of srec_cat'"'"'s time (target: 0.100 or less)\n", a / b}'
