#!/bin/sh
# The game in a window under Xvfb with Mesa's software renderer: the bot plays five seconds,
# in a landscape and a portrait window; each screenshot must show the store and the balance.
# usage: window_smoke.sh STOREFLOOR SCREENSHOT_CHECK WORKDIR
set -eu
game=$1
check=$2
dir=$3
rm -rf "$dir"
mkdir -p "$dir"
for size in 1280x720 720x1280; do
  LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1280x24" \
    "$game" --bot --save "$dir/progress-$size.db" --size "$size" --screenshot "$dir/store-$size.png" --frames 300
  "$check" "$dir/store-$size.png"
done
