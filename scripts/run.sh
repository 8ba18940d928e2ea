#!/usr/bin/env bash
# Installs what is missing, builds the release build and starts the game (for now headless, with the bot playing).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
exec build/release/app/storefloor --headless --bot --minutes 10 "$@"
