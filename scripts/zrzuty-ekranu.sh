#!/usr/bin/env bash
# Makes the pictures of the user's manual again: builds the picture program (tools/zrzuty),
# runs it on a virtual display (Xvfb) over a demonstration database of its own in a temporary
# home, and saves a PNG of each window into Resources/podrecznik/obrazy. Run it after a window
# has changed, then rebuild the program (the manual's PDF is made by the build) and commit the
# pictures:
#
#     bash scripts/zrzuty-ekranu.sh                   every picture (about 15 s after the build)
#     bash scripts/zrzuty-ekranu.sh okno-rachunek     only the named ones (file names without .png)
#
# The list of pictures and how each window is opened are in tools/zrzuty/Zrzuty.cpp; the
# demonstration data in tools/zrzuty/DaneDemo.cpp. The manual (Resources/podrecznik/podrecznik.html)
# shows them by their file names.
set -euo pipefail
cd "$(dirname "$0")/.."
zrodla=$(pwd)

cmake -S . -B build -DCMAKE_BUILD_TYPE=${QX_BUILD_TYPE:-RelWithDebInfo} >/dev/null
cmake --build build -j"$(nproc)" --target qx_zrzuty >/dev/null

obrazy="$zrodla/Resources/podrecznik/obrazy"
mkdir -p "$obrazy"
dom=$(mktemp -d)
trap 'rm -rf "$dom"' EXIT

# Polish texts and number formats as on a bookkeeper's desktop; nothing reaches the maker's
# server (a closed local port)
export LANG=pl_PL.UTF-8 LC_ALL=pl_PL.UTF-8 HOME="$dom" XDG_RUNTIME_DIR="$dom"
export QX_PRODUCENT_ADRES=http://127.0.0.1:9
export QT_QPA_PLATFORM=xcb
if ! locale -a 2>/dev/null | grep -qi '^pl_PL\.utf-\?8$'; then
  export LANG=C.UTF-8 LC_ALL=C.UTF-8
fi

if command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 1600x1000x24 -dpi 96" ./build/tools/qx_zrzuty "$obrazy" "$@"
else
  echo "zrzuty-ekranu.sh: brak xvfb-run (pakiet xvfb); obrazy powstaną bez ekranu wirtualnego" >&2
  QT_QPA_PLATFORM=offscreen ./build/tools/qx_zrzuty "$obrazy" "$@"
fi
