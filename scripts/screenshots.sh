#!/usr/bin/env bash
# Renders the three windows of the desktop program into docs/form1.png (splash),
# docs/form177.png (query window after a calculation), docs/form177-notice.png (the same
# window with the notices of a state beyond the formulation), docs/compare.png (IFC-67 beside
# IAPWS-IF97 for 10 MPa, 500 °C) and docs/form2.png (farewell), on
# Qt's offscreen platform with a 1280 x 800 screen at 96 dots per inch. Rerun it whenever
# a window changes. BUILD_DIR chooses the build directory (default build/release).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/release}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target torvanel_screenshots
screen=$(mktemp --suffix=.json)
trap 'rm -f "$screen"' EXIT
cat >"$screen" <<'JSON'
{ "screens": [ { "name": "docs", "x": 0, "y": 0, "width": 1280, "height": 800,
                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 } ] }
JSON
mkdir -p docs
QT_QPA_PLATFORM="offscreen:configfile=$screen" "$build/shell/torvanel_screenshots" docs
echo "docs/form1.png docs/form177.png docs/form177-notice.png docs/compare.png docs/form2.png written"
