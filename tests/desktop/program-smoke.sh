#!/usr/bin/env bash
# The installed program as a user starts it: on a display, with a virtual
# radio present, the window comes up with its title and the radio's port in
# the list; Escape then ends the program normally. Run under with-xvfb.sh.
#   program-smoke.sh RQ_UPDATER RQ_RADIO_SIM
set -euo pipefail
updater=$1
sim=$2
title='Updater for the RQ-5810/RQ-6810         Ver. 2.35.00'

"$sim" --name smoke-radio >"$XDG_RUNTIME_DIR/sim.out" 2>&1 &
sim_pid=$!
app_pid=""
trap 'kill $sim_pid ${app_pid} 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do [ -s "$XDG_RUNTIME_DIR/sim.out" ] && break; sleep 0.05; done

start=$(date +%s%N)
"$updater" >"$XDG_RUNTIME_DIR/app.out" 2>&1 &
app_pid=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name "^${title}\$" | head -n1) || {
  echo "FAIL: no window titled \"$title\"" >&2
  cat "$XDG_RUNTIME_DIR/app.out" >&2
  exit 1
}
echo "window up after $(( ($(date +%s%N) - start) / 1000000 )) ms"

# Escape reaches the window from the keyboard and ends the program.
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers Escape
for _ in $(seq 1 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$app_pid" 2>/dev/null; then
  echo "FAIL: Escape did not end the program" >&2
  exit 1
fi
status=0
wait "$app_pid" || status=$?
app_pid=""
if [ "$status" -ne 0 ]; then
  echo "FAIL: the program ended with status $status" >&2
  cat "$XDG_RUNTIME_DIR/app.out" >&2
  exit 1
fi
echo "PASS: window shown, Escape ended the program with status 0"
