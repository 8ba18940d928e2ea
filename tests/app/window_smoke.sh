#!/bin/sh
# The game in a window under Xvfb with Mesa's software renderer: the bot plays five seconds,
# then the screenshot must show the store and the balance.
# usage: window_smoke.sh STOREFLOOR SCREENSHOT_CHECK WORKDIR
set -eu
game=$1
check=$2
dir=$3
rm -rf "$dir"
mkdir -p "$dir"
LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" \
  "$game" --bot --save "$dir/progress.db" --size 1280x720 --screenshot "$dir/store.png" --frames 300
"$check" "$dir/store.png"
