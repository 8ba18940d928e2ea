#!/usr/bin/env bash
# Installs what is missing, builds the release build and starts the game: in a window where
# there is a display, otherwise headless with the bot playing ten simulated minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/app/storefloor "$@"
fi
echo "no display: running headless with the bot (storefloor --headless --bot --minutes 10)"
exec build/release/app/storefloor --headless --bot --minutes 10 "$@"
