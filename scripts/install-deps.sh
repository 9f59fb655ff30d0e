#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing vykorvane needs.
# Runs as root, or through sudo for a user who has it.
set -euo pipefail

packages=(
  # build
  build-essential cmake pkg-config libgtest-dev libgmock-dev
  # GTK 2 with the GL area, OpenGL and GLU
  libgtk2.0-dev libgtkgl2.0-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri
  # STEP/IGES geometry
  libocct-data-exchange-dev libtbb-dev
  # meshers and the solver behind our outside programs
  tetgen netgen libnglib-dev calculix-ccx
  # libraries our outside programs build on
  libboost-graph-dev libdxflib-dev
  # icons drawn from a freely licensed theme
  tango-icon-theme librsvg2-bin
  # the desktop opener that the launchers start by default
  xdg-utils
  # the fuzz targets of the readers: clang, libFuzzer and the sanitizer runtimes, the symbolizer
  clang libclang-rt-14-dev llvm-14
  # GUI tests under a virtual display
  xvfb xauth xdotool imagemagick x11-utils
)

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  echo "install-deps: every package is installed"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
