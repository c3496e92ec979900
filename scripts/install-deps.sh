#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, skipping those
# already present. Runs as root (or through sudo) on a fresh Debian machine.
set -euo pipefail

packages=(
  build-essential cmake
  libgtest-dev libgmock-dev libbenchmark-dev
  libcli11-dev nlohmann-json3-dev
  srecord
  g++-mingw-w64-x86-64 mingw-w64-tools
  # The Windows program under Wine on a virtual screen (tests/wine), with
  # Wine's own dialog and caption-button fonts.
  wine64 xvfb fonts-wine
  # The Linux desktop program on wxWidgets (linux/), and its window tests on
  # the virtual screen, driven by xdotool (tests/desktop).
  libwxgtk3.2-dev xdotool
  # The fuzz targets (clang with libFuzzer) and the static analysers
  # (scripts/reliability-checks.sh).
  clang libclang-rt-14-dev clang-tidy cppcheck
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
