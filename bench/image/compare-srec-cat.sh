#!/usr/bin/env bash
# Whole-process time of `rq-image check FILE` against `srec_cat FILE -o OUT
# -binary` on the same S-record file. The two run in alternation, so that
# both see the same machine load, together with an empty program that shows
# what starting any process costs here. Target: rq-image at most a tenth of
# srec_cat's time.
#
#   bench/image/compare-srec-cat.sh [BUILD_DIR] [RUNS]
#
# BUILD_DIR defaults to build/release (configure and build it first:
# cmake --preset release && cmake --build --preset release). Times come from
# bash's EPOCHREALTIME, which costs no extra process.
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
empty=/bin/true
echo "file: $file ($(stat -c %s "$file") bytes), $runs runs each"

# Microseconds of one run of the command, whole process, into $elapsed (no
# command substitution: that would fork a subshell inside the measurement).
time_us() {
  local start=${EPOCHREALTIME/[.,]/}
  "$@" >/dev/null
  local end=${EPOCHREALTIME/[.,]/}
  elapsed=$((end - start))
}

"$tool" check "$file" >/dev/null  # warm the caches once
srec_cat "$file" -o "$out" -binary
ours=()
theirs=()
base=()
for ((i = 0; i < runs; i++)); do
  time_us "$tool" check "$file"
  ours+=("$elapsed")
  time_us srec_cat "$file" -o "$out" -binary
  theirs+=("$elapsed")
  time_us "$empty"
  base+=("$elapsed")
done

median() { printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
minimum() { printf '%s\n' "$@" | sort -n | head -n 1; }
report() { printf '%-26s median %6d us   fastest %6d us\n' "$1" "$(median "${@:2}")" "$(minimum "${@:2}")"; }
report "rq-image check" "${ours[@]}"
report "srec_cat -o OUT -binary" "${theirs[@]}"
report "empty program ($empty)" "${base[@]}"
awk -v a="$(median "${ours[@]}")" -v b="$(median "${theirs[@]}")" \
  'BEGIN {printf "rq-image takes %.3f of srec_cat'"'"'s time, by the medians (target: 0.100 or less)\n", a / b}'
