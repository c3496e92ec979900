#!/usr/bin/env bash
# The main job: build everything, start a virtual radio on a pseudo-terminal
# and update it with rq-update and the image it carries.
#
#   scripts/demo.sh                 a radio with blank firmware: the full update,
#                                   with the pause and the second link
#   scripts/demo.sh --firmware      a radio that holds firmware: the firmware update
#   scripts/demo.sh --real-speed    as fast as a real cable at 19200 baud (about 2.5 min)
set -euo pipefail
cd "$(dirname "$0")/.."

radio_args=()
for arg in "$@"; do
  case "$arg" in
    --firmware) radio_args+=(--image "@IMAGE") ;;
    --real-speed) radio_args+=(--wire-time) ;;
    *) echo "usage: scripts/demo.sh [--firmware] [--real-speed]" >&2; exit 64 ;;
  esac
done

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

bin=build/release/bin
work=$(mktemp -d)
radio_pid=""
cleanup() {
  if [ -n "$radio_pid" ] && kill -0 "$radio_pid" 2>/dev/null; then kill "$radio_pid"; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The image the build embedded, for a radio that already holds firmware.
image=$(sed -n 's/.*kEmbeddedImageSrecPath\[\] = "\(.*\)";/\1/p' \
  build/release/image/embedded/include/rq/StandInImagePaths.h)
for i in "${!radio_args[@]}"; do
  [ "${radio_args[$i]}" = "@IMAGE" ] && radio_args[$i]="$image"
done

"$bin/rq-radio-sim" --report "$work/radio.json" ${radio_args[@]+"${radio_args[@]}"} \
  >"$work/radio.out" 2>"$work/radio.err" &
radio_pid=$!
for _ in $(seq 100); do
  [ -s "$work/radio.out" ] && break
  sleep 0.1
done
device=$(head -n 1 "$work/radio.out")
if [ -z "$device" ]; then
  cat "$work/radio.err" >&2
  exit 1
fi

echo
echo "Virtual radio on $device; updating it:"
status=0
"$bin/rq-update" --port "$device" || status=$?

kill "$radio_pid" 2>/dev/null || true
wait "$radio_pid" 2>/dev/null || true
radio_pid=""
echo
grep -h "stopped" "$work/radio.err" || true
exit "$status"
