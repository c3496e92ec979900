#!/usr/bin/env bash
# The .deb of the desktop program: made by CPack from the build, it holds the
# program, its menu entry and icons where desktops look, depends on the wx
# libraries it links, and the program it unpacks starts and ends normally.
# Run under with-xvfb.sh.
#   package-check.sh BUILD_DIR RQ_RADIO_SIM
set -euo pipefail
build_dir=$1
sim=$2
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/rq-deb-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

rm -f "$build_dir"/package/rq-updater_*.deb
(cd "$build_dir" && cpack -G DEB --config CPackConfig.cmake >"$scratch/cpack.log" 2>&1) || {
  cat "$scratch/cpack.log" >&2
  exit 1
}
deb=$(ls "$build_dir"/package/rq-updater_*.deb)
echo "package: $(basename "$deb")"

dpkg-deb -c "$deb" | awk '{print $6}' >"$scratch/contents"
for wanted in ./usr/bin/rq-updater ./usr/share/applications/rq-updater.desktop \
              ./usr/share/icons/hicolor/16x16/apps/rq-updater.png \
              ./usr/share/icons/hicolor/32x32/apps/rq-updater.png; do
  grep -qx "$wanted" "$scratch/contents" || { echo "FAIL: $wanted missing" >&2; exit 1; }
done
depends=$(dpkg-deb -f "$deb" Depends)
case "$depends" in
  *libwxgtk3.2*) ;;
  *) echo "FAIL: Depends lacks the wx libraries: $depends" >&2; exit 1 ;;
esac
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$here/../../linux/rq-updater/package/rq-updater.desktop"
fi

dpkg-deb -x "$deb" "$scratch/root"
"$here/program-smoke.sh" "$scratch/root/usr/bin/rq-updater" "$sim"
