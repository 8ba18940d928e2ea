#!/usr/bin/env bash
# Regenerates every picture under docs/screenshots that the README shows, the same way each time:
# fresh saves in a temporary folder, one seed, fixed frame counts. A shot of a played store first
# plays a fresh save headless with the bot, for as long as the probe run below says it takes to
# reach what the shot shows, then captures a window on that save. Places come from the store's
# data (content/data/store.json), not from numbers written here, so a new layout keeps working.
# Without a display it starts its own Xvfb. Usage: scripts/screenshots.sh [NAME.png ...]
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
scripts/deps.sh screenshots
[ -f build/release/CMakeCache.txt ] || cmake --preset release >/dev/null
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
cmake --build --preset release -j "$jobs" --target storefloor >/dev/null

game=build/release/app/storefloor
data=content/data/store.json
out=docs/screenshots
seed=7
only=("$@")

tmp=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

# One X server for every shot, on the first free display number; its screen fits a portrait
# window. A real display is used as it is (its DPI then scales the interface).
if [ -z "${DISPLAY:-}" ]; then
  n=90
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1920x1920x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  [ -e "/tmp/.X11-unix/X$n" ] || { cat "$tmp/xvfb.log" >&2; echo "screenshots: Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$n"
fi

# A place from the data as X,Z: `place deliveries.orderStand`, `place stations:Mouse` (the
# station of that line), `place mid A B` (half way between two places).
place() {
  python3 - "$data" "$@" <<'EOF'
import json, sys
data = json.load(open(sys.argv[1]))
def point(path):
    if path.startswith("stations:"):
        return next(s["position"] for s in data["stations"] if s["type"] == path.split(":", 1)[1])
    node = data
    for key in path.split("."):
        node = node[key]
    return node
args = sys.argv[2:]
if args[0] == "mid":
    a, b = point(args[1]), point(args[2])
    p = [(a[0] + b[0]) / 2, 0, (a[2] + b[2]) / 2]
else:
    p = point(args[0])
print(f"{p[0]:g},{p[2]:g}")
EOF
}

# The zone that opens a line's station, from the data.
station_zone() {
  python3 -c 'import json, sys; print(next(s["zone"] for s in json.load(open(sys.argv[1]))["stations"] if s["type"] == sys.argv[2]))' "$data" "$1"
}

# The probe: one long headless run; the moments the shots need are read from its lines.
rm -f "$tmp/probe.db"
"$game" --headless --bot --minutes 60 --seed "$seed" --save "$tmp/probe.db" --no-speed >"$tmp/probe.txt"

# Minutes from the start to the first line matching PATTERN, plus SECONDS (default 0).
minutes_at() {
  local stamp
  stamp=$(grep -m1 -E "^[0-9]+:[0-9]+ ($1)" "$tmp/probe.txt" | cut -d' ' -f1) ||
    { echo "screenshots: the probe run never says \"$1\"" >&2; exit 1; }
  awk -v t="$stamp" -v extra="${2:-0}" 'BEGIN { split(t, p, ":"); printf "%.4f", (p[1] * 60 + p[2] + extra) / 60 }'
}

# A fresh save NAME played headless by the bot for MINUTES.
played() {
  rm -f "$tmp/$1.db"
  "$game" --headless --bot --minutes "$2" --seed "$seed" --save "$tmp/$1.db" --no-speed >"$tmp/$1.txt"
  echo "$tmp/$1.db"
}

fresh() {
  rm -f "$tmp/$1.db"
  echo "$tmp/$1.db"
}

wanted() {
  [ ${#only[@]} -eq 0 ] && return 0
  local name
  for name in "${only[@]}"; do [ "$name" = "$1" ] && return 0; done
  return 1
}

# shot NAME.png SAVE FRAMES [options...]: a window capture at 1280x720 unless --size follows.
shot() {
  local name=$1 save=$2 frames=$3
  shift 3
  wanted "$name" || return 0
  "$game" --seed "$seed" --save "$save" --screenshot "$out/$name" --frames "$frames" "$@" >"$tmp/$name.log" 2>&1 ||
    { cat "$tmp/$name.log" >&2; echo "screenshots: $name failed" >&2; exit 1; }
  echo "$out/$name"
}

portrait=(--size 720x1280)

# The moments the played shots need, from the probe; saves played to them.
upgrades=$(played upgrades "$(minutes_at 'upgrade bought: Capacity 2/' 2)")
keyboard=$(played keyboard "$(minutes_at "zone opened: $(station_zone Keyboard)" 20)")
busy=$(played busy "$(minutes_at 'clients served: 60')")
cp "$busy" "$tmp/busy-portrait.db"
workers=$(python3 -c 'import json, sys; print(len(json.load(open(sys.argv[1]))["staff"]["members"]))' "$data")
staffed=$(played staffed "$(minutes_at "staff hired: .* $workers/$workers" 30)")
cp "$staffed" "$tmp/staffed-wide.db"
ordered=$(played ordered "$(minutes_at 'truck sent' 2)")
cp "$ordered" "$tmp/ordered-panel.db"
guides=$(fresh guides)
"$game" --headless --minutes 0.2 --seed "$seed" --save "$guides" --player-at "$(place stations:Mouse)" --no-speed >/dev/null

# A fresh store once its first camera sequence is over, nobody at work yet: landscape and portrait.
shot store-fresh.png "$(fresh fresh)" 900
shot fresh-portrait.png "$(fresh fresh-portrait)" 900 "${portrait[@]}"
# The loading screen, half way through the start.
shot loading.png "$(fresh loading)" 1 --capture-loading
# The first camera sequence with its sentence, in a fresh store.
shot gate-sequence.png "$(fresh gate)" 200 "${portrait[@]}"
# Guides, after a few seconds on the mouse station: from the workers' middle point, the shelf's
# arrow and the floor line to it.
shot guide-arrow.png "$guides" 60 "${portrait[@]}" --player-at "$(place staff.wayMid)"
# The upgrade panel, the player on its stand.
shot upgrade-panel.png "$upgrades" 60 --start-at upgrade
# After the bot opened the keyboard line's station.
shot store-keyboard-line.png "$keyboard" 600 --bot
# Busy: the bot has played a while; landscape and portrait of the same save.
shot ui-landscape.png "$busy" 600 --bot
shot ui-portrait.png "$tmp/busy-portrait.db" 600 --bot "${portrait[@]}"
# Every worker hired, the store busy.
shot store-busy.png "$tmp/staffed-wide.db" 900 --bot
shot staff-at-work.png "$staffed" 1020 --start-at staff
# An order paid and waiting: the truck at the back door and the cartons, the robot at its dock;
# then the order panel, the player on the order stand.
shot truck-and-robot.png "$ordered" 120 --look-at "$(place mid deliveries.truck.start cleaning.robot.waitPoint)"
shot order-panel.png "$tmp/ordered-panel.db" 60 --player-at "$(place deliveries.orderStand)"

# The whole store from high up, as it grows: saves the bot played to two, four, six and eight
# lines open and to complete, played on for a while, through a copy of the data whose camera is
# raised so that the whole floor is in view.
high="$tmp/high.json"
python3 - "$data" "$high" <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))
data["camera"]["offset"] = [0, 64, -37]
json.dump(data, open(sys.argv[2], "w"))
PY
for entry in "store-02.png 2.5 600" "store-04.png 15.5 600" "store-06.png 25.5 600" "store-08.png 39.5 600" "store-complete.png 45 1500"; do
  read -r name minutes frames <<<"$entry"
  wanted "$name" || continue
  save=$(played "${name%.png}" "$minutes")
  shot "$name" "$save" "$frames" --bot --data "$high" --look-at 0,-1.5
done
