#!/usr/bin/env bash
# Overwrites a few random bytes in place in a save of real play, TRIALS times, and opens each
# damaged copy as the game does. Fails when one loads with changed values without a word, or
# when a damage that is seen does not bring back the last good copy.
#   scripts/overwrite_save.sh [TRIALS] [BUILD_DIR] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
trials=${1:-300}
build=${2:-build/release}
RANDOM=${3:-1}
game=$build/app/storefloor
probe=$build/tests/engine/store/store_probe
for tool in "$game" "$probe"; do
  [ -x "$tool" ] || { echo "overwrite_save: $tool is missing; build first" >&2; exit 2; }
done
command -v sqlite3 >/dev/null || { echo "overwrite_save: needs the sqlite3 tool (scripts/deps.sh)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Two sessions of play: the second one's open takes the last good copy, so it holds less
# than the save does.
base=$work/base/progress.db
mkdir -p "$work/base"
"$game" --headless --bot --minutes 3 --seed 3 --save "$base" --no-speed >/dev/null
"$game" --headless --bot --minutes 3 --seed 4 --save "$base" --no-speed >/dev/null
mapfile -t keys < <(sqlite3 "file:$base?immutable=1" "SELECT key FROM kv ORDER BY key")
size=$(stat -c %s "$base")
# Most of a small save is empty page space, where any overwrite is harmless: aim at the bytes
# in use (those not zero), header and rows alike.
mapfile -t used < <(od -An -v -tu1 -w1 "$base" | awk '$1 != 0 { print NR - 1 }')

# What the save and its copy load as, each read from a scratch copy (opening takes a new copy).
probe_copy() {
  rm -rf "$work/scratch" && mkdir "$work/scratch"
  cp "$1" "$work/scratch/progress.db"
  "$probe" "$work/scratch/progress.db" "${keys[@]}" | tail -n +2
}
good=$(probe_copy "$base")
last_good=$(probe_copy "$base.last-good")
[ "$good" != "$last_good" ] || { echo "overwrite_save: the save and its last good copy agree; play longer" >&2; exit 2; }

unchanged=0 restored=0 silent=0 unrestored=0 newer=0
for ((t = 1; t <= trials; t++)); do
  dir=$work/trial
  rm -rf "$dir" && mkdir "$dir"
  cp "$base" "$dir/progress.db"
  cp "$base.last-good" "$dir/progress.db.last-good"
  offset=${used[$(( (RANDOM * 32768 + RANDOM) % ${#used[@]} ))]}
  length=$(( 1 + RANDOM % 16 ))
  bytes=""
  for ((i = 0; i < length; i++)); do bytes+=$(printf '\\%03o' $((RANDOM % 256))); done
  printf "$bytes" | dd of="$dir/progress.db" bs=1 seek="$offset" conv=notrunc status=none
  if ! out=$("$probe" "$dir/progress.db" "${keys[@]}" 2>&1); then
    echo "trial $t: offset $offset length $length: the probe failed: $out"
    unrestored=$((unrestored + 1))
    continue
  fi
  status=$(head -n 1 <<<"$out")
  values=$(tail -n +2 <<<"$out")
  if [ "$status" = Ok ] && [ "$values" = "$good" ]; then
    unchanged=$((unchanged + 1))
  elif [ "$status" = Restored ] && [ "$values" = "$last_good" ]; then
    restored=$((restored + 1))
  elif [ "$status" = IoError ] && [ "$offset" -le 63 ] && [ $((offset + length)) -gt 60 ]; then
    # The format version in the header now reads as one from a newer game: such a file is
    # left as it is, never overwritten, and the session runs without saving.
    newer=$((newer + 1))
  elif [ "$status" = Ok ]; then
    silent=$((silent + 1))
    echo "trial $t: offset $offset length $length: loaded with changed values:"
    diff <(echo "$good") <(echo "$values") | head -5 || true
  else
    unrestored=$((unrestored + 1))
    echo "trial $t: offset $offset length $length: $status, not the last good copy"
  fi
done
echo "overwrites: $trials in a save of $size bytes (${#used[@]} in use); no effect: $unchanged; detected and restored: $restored;" \
     "left alone as a newer format: $newer; loaded silently changed: $silent; detected but not restored: $unrestored"
[ $silent -eq 0 ] && [ $unrestored -eq 0 ]
