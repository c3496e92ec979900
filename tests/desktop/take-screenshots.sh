#!/usr/bin/env bash
# The pictures of rq-updater in docs/, taken on the virtual screen with a
# window manager (metacity) so that the window has its title bar. Needs
# ImageMagick and metacity, which the tests themselves do not.
#   tests/desktop/with-xvfb.sh tests/desktop/take-screenshots.sh BUILD_DIR OUT_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
out=$(mkdir -p "$2" && cd "$2" && pwd)
shots=$(mktemp -d "${TMPDIR:-/tmp}/rq-shots-XXXXXX")
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$shots" "$shots.nobody"' EXIT

metacity --sm-disable >/dev/null 2>&1 &
sleep 1

# The start-up picture: photograph the screen while the program starts.
"$build/bin/rq-radio-sim" --name shots-radio >"$shots/sim.out" 2>&1 &
sleep 0.5
"$build/bin/rq-updater" >/dev/null 2>&1 &
app=$!
for i in $(seq -w 1 15); do import -window root "$shots/start-$i.png"; done
kill "$app"
# The first frame with more than the black screen on it shows the picture.
for frame in "$shots"/start-*.png; do
  if [ "$(convert "$frame" -format '%[fx:mean>0.01]' info:)" = 1 ]; then
    convert "$frame" -trim +repage "$out/linux-splash.png"
    break
  fi
done

# Ready, under way and done: the window test photographs those moments.
RQ_DESKTOP_SCREENSHOTS="$shots" "$build/bin/rq_desktop_window_tests" \
  --gtest_filter='*UpdatesTheListedVirtualRadio*' >/dev/null
convert "$shots/ready.png" -trim +repage "$out/linux-main-window.png"
convert "$shots/running.png" -trim +repage "$out/linux-run.png"
convert "$shots/box.png" -trim +repage "$out/linux-completed.png"
# A user outside the dialout group (nobody; root only can switch): the
# machine's ports and a virtual radio it may not open are named under the list.
if [ "$(id -u)" = 0 ]; then
  kill "$(jobs -p | head -n1)" 2>/dev/null || true  # root's window manager
  as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=/tmp
             DISPLAY="$DISPLAY" NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory)
  run="$shots.nobody"  # beside the root-only folder, where nobody can reach it
  install -d -o 65534 -g 65534 -m 700 "$run"
  install -d -o 65534 -g 65534 -m 755 "$run/rq-radio"
  "${as_nobody[@]}" metacity --sm-disable >/dev/null 2>&1 &
  sleep 1
  "$build/bin/rq-radio-sim" --no-announce --link "$run/rq-radio/radio-locked" >/dev/null 2>&1 &
  sleep 0.5
  "${as_nobody[@]}" XDG_RUNTIME_DIR="$run" "$build/bin/rq-updater" >/dev/null 2>&1 &
  sleep 4
  import -window root "$shots/permissions.png"
  convert "$shots/permissions.png" -trim +repage "$out/linux-permissions.png"
fi
ls -l "$out"/linux-*.png
