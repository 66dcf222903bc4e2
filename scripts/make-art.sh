#!/usr/bin/env bash
# Redraws the splash picture and the icon (shell/art/waterfall.jpg, shell/art/torvanel.png)
# from shell/tools/MakeArt.cpp. Both are committed; rerun only when the drawing changes.
set -euo pipefail
cd "$(dirname "$0")/.."
# BUILD_DIR chooses the build directory (default build/release).
build=${BUILD_DIR:-build/release}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target torvanel_make_art
QT_QPA_PLATFORM=offscreen "$build/shell/torvanel_make_art" shell/art
