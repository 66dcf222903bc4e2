#!/usr/bin/env bash
# Builds the release configuration and starts the desktop program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target torvanel
exec ./build/release/shell/torvanel "$@"
