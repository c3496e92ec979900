#!/usr/bin/env bash
# Runs a command on a private virtual X server, with a private runtime
# folder, so that virtual radios and windows of other tests stay apart.
#   with-xvfb.sh COMMAND [ARGS...]
set -euo pipefail

scratch=$(mktemp -d "${TMPDIR:-/tmp}/rq-desktop-XXXXXX")
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

# -displayfd: the server picks a free display number and writes it once ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -s "$scratch/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$scratch/xvfb.log" >&2; exit 1; }
  sleep 0.05
done
[ -s "$scratch/display" ] || { echo "Xvfb did not start" >&2; exit 1; }

export DISPLAY=":$(head -n1 "$scratch/display")"
export XDG_RUNTIME_DIR="$scratch/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# No accessibility bus or settings daemon on a bare X server; keep GTK quiet.
export NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory

status=0
"$@" || status=$?
exit "$status"
