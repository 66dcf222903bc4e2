#!/usr/bin/env bash
# Builds the release configuration and starts the desktop program.
set -euo pipefail
cd "$(dirname "$0")/.."
# Without a display Qt would abort with a page of plugin diagnostics; say it in one line.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "torvanel: no display (DISPLAY and WAYLAND_DISPLAY are unset): start it from a desktop session, or over ssh -X" >&2
  exit 1
fi
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target torvanel
exec ./build/release/shell/torvanel "$@"
