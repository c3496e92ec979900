#!/usr/bin/env bash
# A program whose embedded image is damaged: it says so in a box captioned
# "Error", never shows its main window, and ends (status 1) once the box is
# closed. Run under with-xvfb.sh.
#   startup-failure.sh RQ_UPDATER_WITH_DAMAGED_IMAGE
set -euo pipefail
updater=$1
title='Updater for the RQ-5810/RQ-6810         Ver. 2.35.00'

"$updater" >"$XDG_RUNTIME_DIR/app.out" 2>&1 &
app_pid=$!
trap 'kill $app_pid 2>/dev/null || true' EXIT

box=$(timeout 20 xdotool search --sync --onlyvisible --name '^Error$' | head -n1) || {
  echo "FAIL: no box captioned Error" >&2
  exit 1
}
if xdotool search --onlyvisible --name "^${title}\$" >/dev/null; then
  echo "FAIL: the main window is on the screen beside the error box" >&2
  exit 1
fi
xdotool windowfocus --sync "$box"
xdotool key --clearmodifiers Return
for _ in $(seq 1 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$app_pid" 2>/dev/null; then
  echo "FAIL: the program goes on after the error box" >&2
  exit 1
fi
status=0
wait "$app_pid" || status=$?
trap - EXIT
if [ "$status" -ne 1 ]; then
  echo "FAIL: status $status, expected 1" >&2
  exit 1
fi
echo "PASS: error box shown, main window never shown, status 1"
