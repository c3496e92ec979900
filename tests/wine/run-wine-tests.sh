#!/usr/bin/env bash
# The Wine stage: the Windows program RQUpdater.exe runs under Wine on a
# virtual screen (Xvfb) and updates the virtual radio (rq-radio-sim), whose
# pseudo-terminal the Wine prefix knows as COM3. rq-wine-driver plays each
# scenario as a user would: it watches the windows, clicks Write and OK and
# Exit, and reads the message boxes. After each update that completes, the
# radio's flash is compared with the image the program carries.
#
#   tests/wine/run-wine-tests.sh NATIVE_BUILD MINGW_BUILD [SCENARIO...]
#
# NATIVE_BUILD holds rq-radio-sim and the modem-line shim, MINGW_BUILD the
# Windows programs. Scenarios: firmware-sequence full-sequence boot-refused
# no-answer no-port damaged-image (all when none is named). Needs wine64,
# xvfb and srecord (scripts/install-deps.sh). Everything it makes stays in
# MINGW_BUILD/wine-stage; the Wine prefix is made afresh on each run.
set -euo pipefail

if [ $# -lt 2 ]; then
  sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
native=$(realpath "$1")
mingw=$(realpath "$2")
shift 2
scenarios=("$@")
[ ${#scenarios[@]} -gt 0 ] ||
  scenarios=(firmware-sequence full-sequence boot-refused no-answer no-port damaged-image)

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
sim=$native/bin/rq-radio-sim
shim=$native/lib/librq-pty-modem-shim.so
driver=$mingw/bin/rq-wine-driver.exe
program=$mingw/bin/RQUpdater.exe
damaged_program=$mingw/bin/RQUpdater-damaged-image.exe
image=$mingw/image/embedded/stand-in-firmware.s19

for f in "$wine" "$sim" "$shim" "$driver" "$program" "$damaged_program" "$image"; do
  [ -e "$f" ] || { echo "wine stage: missing $f" >&2; exit 2; }
done
for tool in Xvfb srec_cat cmp; do
  command -v "$tool" >/dev/null || { echo "wine stage: $tool is not installed" >&2; exit 2; }
done

work=$mingw/wine-stage
rm -rf "$work"
mkdir -p "$work"
export WINEPREFIX=$work/prefix
export WINEDEBUG=-all
# No runtime installers in the test prefix: the program needs neither.
export WINEDLLOVERRIDES="mscoree,mshtml="
# The radio's pseudo-terminal is reached through this link, which the
# prefix maps to COM3 and rq-radio-sim points at its device.
radio_link=$work/radio-link

stage_start=$(date +%s.%N)
xvfb_pid=""
sim_pid=""
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  "$wineserver" -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

elapsed() { awk -v s="$1" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }'; }

# A virtual screen of its own.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "wine stage: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

# The prefix: one Windows desktop the size of the screen (Wine then draws the
# window frames itself, as Windows does), and COM1 to COM20 reserved so that
# only the radio's link appears, as COM3. Without the reservation Wine maps
# every /dev/ttyS* of the machine to a COM number each time it starts.
t=$(date +%s.%N)
"$wine" wineboot -i >"$work/wineboot.log" 2>&1
# Wine's own fonts (Debian fonts-wine): Tahoma for the dialogs, Marlett for
# the caption buttons. This Wine does not look for them where Debian puts them.
for font in /usr/share/wine/fonts/*.ttf; do
  [ -e "$font" ] && ln -sf "$font" "$WINEPREFIX/drive_c/windows/Fonts/"
done
{
  echo 'REGEDIT4'
  echo
  echo '[HKEY_CURRENT_USER\Software\Wine\Explorer]'
  echo '"Desktop"="Default"'
  echo
  echo '[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]'
  echo '"Default"="1024x768"'
  echo
  echo '[HKEY_LOCAL_MACHINE\Software\Wine\Ports]'
  for n in $(seq 1 20); do
    if [ "$n" = 3 ]; then echo "\"COM3\"=\"$radio_link\""; else echo "\"COM$n\"=\"\""; fi
  done
} >"$work/prefix-settings.reg"
"$wine" regedit /S "$work/prefix-settings.reg"
"$wineserver" -w  # the next start maps the ports and opens the desktop
echo "wine stage: prefix ready in $(elapsed "$t") s"
# One server for all scenarios, with its own log.
"$wineserver" -f -p >"$work/wineserver.log" 2>&1 &

# The image as the radio's flash must hold it: 1 MiB, 0xFF where the image
# has no data. srec_cat reads the S-record text independently of our parser.
srec_cat "$image" -fill 0xFF 0x000000 0x100000 -o "$work/image.bin" -binary
expected_flash=$work/image.bin

start_radio() {  # start_radio NAME [rq-radio-sim options...]
  local name=$1
  shift
  rm -f "$radio_link"
  "$sim" --no-announce --link "$radio_link" --report "$work/$name.report.json" \
    --dump-flash "$work/$name.flash.bin" "$@" >"$work/$name.sim.out" 2>"$work/$name.sim.err" &
  sim_pid=$!
  for _ in $(seq 100); do [ -L "$radio_link" ] && return 0; sleep 0.05; done
  echo "wine stage: rq-radio-sim did not start" >&2
  return 1
}

stop_radio() {  # stop_radio: its exit status (0: the updater broke no rule of the line)
  [ -n "$sim_pid" ] || return 0
  kill -TERM "$sim_pid" 2>/dev/null || true
  local status=0
  wait "$sim_pid" || status=$?
  sim_pid=""
  return $status
}

run_driver() {  # run_driver NAME DRIVER_SCENARIO PROGRAM
  # At its first failed check the driver saves the screen as it was. With
  # RQ_WINE_SHOTS=FOLDER it also saves the screen at the moments worth
  # showing (BMP files in FOLDER/NAME), for the pictures in docs/.
  local shots=()
  if [ -n "${RQ_WINE_SHOTS:-}" ]; then
    mkdir -p "$RQ_WINE_SHOTS/$1"
    shots=(--shots "$(realpath "$RQ_WINE_SHOTS/$1")")
  fi
  LD_PRELOAD=$shim timeout 300 "$wine" "$driver" "$2" "$3" --failure-shot "$work/$1.failure.bmp" \
    "${shots[@]}" >"$work/$1.driver.log" 2>&1
}

# The radio's flash holds the image: every area below the boot loader after
# the firmware sequence, the whole flash after the full one.
flash_matches() {  # flash_matches NAME BYTES
  cmp -s -n "$2" "$work/$1.flash.bin" "$expected_flash"
}

report_value() {  # report_value NAME KEY: the number after "KEY": in the report
  sed -n "s/^  \"$2\": \([0-9]*\).*/\1/p" "$work/$1.report.json"
}

programmed_blocks() {
  grep -c '"programmed": true' "$work/$1.report.json" || true
}

passed=0
failed=0
verdict() {  # verdict NAME RESULT DETAIL
  if [ "$2" = ok ]; then
    passed=$((passed + 1))
    echo "PASS $1 ($3)"
  else
    failed=$((failed + 1))
    echo "FAIL $1: $3"
    echo "---- driver log of $1"
    cat "$work/$1.driver.log" 2>/dev/null || true
    for f in "$work/$1.sim.err"; do
      [ -s "$f" ] && { echo "---- $(basename "$f")"; tail -n 20 "$f"; }
    done
    echo "----"
  fi
}

play() {
  local name=$1 t result=ok detail="" sim_status=0
  t=$(date +%s.%N)
  case $name in
    firmware-sequence)
      # A radio with working firmware, updated twice in a row.
      start_radio "$name" --firmware-version V2.32.00
      run_driver "$name" success-twice "$program" || result=fail
      stop_radio || sim_status=$?
      [ "$sim_status" = 0 ] || { result=fail; detail+="radio saw rule breaks; "; }
      flash_matches "$name" $((0xF0000)) || { result=fail; detail+="flash differs from the image; "; }
      [ "$(report_value "$name" restarts)" = 0 ] || { result=fail; detail+="boot loader restarted; "; }
      detail+="$(programmed_blocks "$name") blocks programmed in two runs"
      ;;
    full-sequence)
      # A radio with blank firmware: boot area staged, copied home, new link.
      start_radio "$name"
      run_driver "$name" success "$program" || result=fail
      stop_radio || sim_status=$?
      [ "$sim_status" = 0 ] || { result=fail; detail+="radio saw rule breaks; "; }
      flash_matches "$name" $((0x100000)) || { result=fail; detail+="flash differs from the image; "; }
      [ "$(report_value "$name" restarts)" = 1 ] || { result=fail; detail+="boot loader not restarted once; "; }
      detail+="$(programmed_blocks "$name") blocks programmed"
      ;;
    boot-refused)
      start_radio "$name" --boot-version V1.03.00 --firmware-version V2.32.00
      run_driver "$name" boot-refused "$program" || result=fail
      stop_radio || sim_status=$?
      [ "$sim_status" = 0 ] || { result=fail; detail+="radio saw rule breaks; "; }
      [ "$(programmed_blocks "$name")" = 0 ] || { result=fail; detail+="blocks were programmed; "; }
      ! grep -q '"name": "erase-' "$work/$name.report.json" || { result=fail; detail+="flash erased; "; }
      detail+="refused before any erase"
      ;;
    no-answer)
      # A radio on the line that never answers.
      start_radio "$name" --silent
      run_driver "$name" no-answer "$program" || result=fail
      stop_radio || true
      detail+="general message"
      ;;
    no-port)
      # Nothing behind COM3: the scan finds no port.
      rm -f "$radio_link"
      run_driver "$name" no-port "$program" || result=fail
      detail+="empty port list"
      ;;
    damaged-image)
      rm -f "$radio_link"
      run_driver "$name" damaged-image "$damaged_program" || result=fail
      detail+="program ended after its message"
      ;;
    *)
      echo "wine stage: no scenario $name" >&2
      exit 2
      ;;
  esac
  [ "$result" = ok ] || grep -q '^FAIL' "$work/$name.driver.log" 2>/dev/null ||
    [ -n "$detail" ] || detail="driver failed"
  verdict "$name" "$result" "${detail%; }, $(elapsed "$t") s"
}

for s in "${scenarios[@]}"; do
  play "$s"
done

echo "wine stage: $(elapsed "$stage_start") s in all"
echo "wine: $passed passed, $failed failed"
[ "$failed" = 0 ]
