#!/usr/bin/env bash
# Runs the headless bot on one save and kills it with SIGKILL at a random moment, KILLS times
# (also while it opens the save and inside SQLite's writes). After every kill the save must pass
# SQLite's integrity check, every zone, spot and upgrade bought before must still be bought, the
# balance must not have dropped by more than what was bought since cost, and the next run must
# start on the save without a word about damage. The bot places no orders here, so that every
# coin it spends shows in the save. Every 4 kills the save starts over and every other kill
# comes early, so that many kills fall into the opening of the save and into purchases. Ends
# with one run that is left to finish.
#   scripts/killtest.sh [KILLS] [BUILD_DIR] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
kills=${1:-500}
build=${2:-build/release}
RANDOM=${3:-1}
game=$build/app/storefloor
data=content/data/store.json
[ -x "$game" ] || { echo "killtest: $game is missing; build first" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "killtest: needs the sqlite3 tool (scripts/deps.sh)" >&2; exit 2; }
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"' EXIT
save=$work/progress.db

# Zone names and prices from the data file: a zone's flags are the keys that start with its name.
mapfile -t zones < <(sqlite3 :memory: "SELECT json_extract(value, '$.name') || '|' || json_extract(value, '$.price')
                                       FROM json_each(readfile('$data'), '$.zones')")
# The cleaner spot is bought like a zone; its flag is keyed by the spot's own object.
spot_price=$(sqlite3 :memory: "SELECT json_extract(readfile('$data'), '$.cleaning.spot.price')")
[ -n "$spot_price" ] && zones+=("CleanerSpot|$spot_price")

fail() {
  echo "killtest: kill $k: $*" >&2
  exit 1
}

# Reads the save as the killed run left it, from a copy so that the check changes nothing.
inspect() {
  rm -rf "$work/copy" && mkdir "$work/copy"
  [ -s "$save" ] || { money=""; flags=""; levels=""; return; }
  cp "$save" "$work/copy/p.db"
  [ -f "$save-wal" ] && cp "$save-wal" "$work/copy/p.db-wal"
  local verdict
  verdict=$(sqlite3 "$work/copy/p.db" "PRAGMA integrity_check" 2>&1) || fail "the save cannot be read: $verdict"
  [ "$verdict" = ok ] || fail "integrity check: $verdict"
  # A file killed before its first commit holds no table yet.
  if [ -z "$(sqlite3 "$work/copy/p.db" "SELECT name FROM sqlite_schema WHERE name = 'kv'")" ]; then
    money=""; flags=""; levels=""; return
  fi
  money=$(sqlite3 "$work/copy/p.db" "SELECT value FROM kv WHERE key = 'Money'")
  flags=$(sqlite3 "$work/copy/p.db" "SELECT key FROM kv WHERE (key LIKE '%\_active' ESCAPE '\' OR key LIKE '%\_active2' ESCAPE '\') AND value = 1 ORDER BY key")
  local pair count price
  levels=""
  for pair in "${lines[@]}"; do
    count=$(sqlite3 "$work/copy/p.db" "SELECT value FROM kv WHERE key = '${pair%|*}'")
    price=$(sqlite3 "$work/copy/p.db" "SELECT value FROM kv WHERE key = '${pair#*|}'")
    levels+="${count:-0} ${price:-0} "
  done
}

# Purchase lines of the panels: the level bought and the price of the next one.
lines=(ButtonClickCount\|ButtonPrice ButtonClickCount2\|ButtonPriceSpeed ButtonClickCount3\|ButtonPriceMoney
       ButtonClickCountHr\|ButtonPriceHr ButtonClickCount2Hr\|ButtonPriceSpeedHr ButtonClickCount3Hr\|ButtonPriceEmplooyeHr)

# What the levels bought since $1 cost at most: prices only rise, so each new level cost no more
# than the line's price now. Fails when a level bought before is gone.
new_levels() {
  local -a was=($1) now=($levels)
  local i cost=0
  for ((i = 0; i < ${#lines[@]}; i++)); do
    local before=${was[$((2 * i))]:-0} after=${now[$((2 * i))]:-0} price=${now[$((2 * i + 1))]:-0}
    (( after >= before )) || fail "lost a purchase of ${lines[$i]%|*}: $before, now $after"
    cost=$((cost + (after - before) * price))
  done
  echo "$cost"
}

# The price of the zones whose flags appear in $flags but not in $1.
new_purchases() {
  local before=$1 cost=0 entry name price
  for entry in "${zones[@]}"; do
    name=${entry%|*}
    price=${entry#*|}
    if grep -q "^$name[ _]" <<<"$flags" && ! grep -q "^$name[ _]" <<<"$before"; then cost=$((cost + price)); fi
  done
  echo "$cost"
}

check_run_log() {
  if grep -E "damaged|cannot use|cannot be used|in use|read-only|storefloor: " "$work/err" >/dev/null; then
    fail "the run on the save reported: $(grep -m1 -E "damaged|cannot|in use|read-only|storefloor: " "$work/err")"
  fi
}

money="" flags="" levels="" purchases=0 restarts=0
for ((k = 1; k <= kills; k++)); do
  if (( k % 4 == 1 )); then
    rm -f "$save" "$save"-* "$save".*
    money="" flags="" levels=""
  fi
  before_money=$money before_flags=$flags before_levels=$levels
  "$game" --headless --bot --bot-no-orders --minutes 600 --seed "$k" --save "$save" --no-speed >/dev/null 2>"$work/err" &
  pid=$!
  if (( k % 2 )); then delay=$((RANDOM % 200)); else delay=$((RANDOM % 700)); fi
  sleep "0.$(printf %03d $delay)"
  kill -9 "$pid" 2>/dev/null || true
  status=0
  { wait "$pid"; } 2>/dev/null || status=$?
  pid=""
  [ $status -eq 137 ] || [ $status -eq 0 ] || fail "the run exited with status $status: $(head -c 300 "$work/err")"
  check_run_log
  inspect
  # Purchases stay; the balance only drops by what the new purchases cost.
  while read -r flag; do
    [ -z "$flag" ] || grep -qxF "$flag" <<<"$flags" || fail "lost the purchase $flag"
  done <<<"$before_flags"
  cost=$(new_purchases "$before_flags")
  (( cost == 0 )) || purchases=$((purchases + 1))
  upgrades=$(new_levels "$before_levels") || exit 1
  cost=$((cost + upgrades))
  if [ -n "$before_money" ]; then
    [ -n "$money" ] || fail "the balance is gone"
    (( money >= before_money - cost )) || fail "balance $money after $before_money and purchases of $cost"
  fi
  restarts=$((restarts + 1))
done

# A last run left to finish on the save of the last kill.
"$game" --headless --bot --minutes 2 --seed 1 --save "$save" --no-speed >"$work/out" 2>"$work/err" ||
  fail "the final run failed: $(head -c 300 "$work/err")"
check_run_log
grep -q "^summary:" "$work/out" || fail "the final run printed no summary"
echo "killtest: $kills kills, $restarts restarts, $purchases runs that bought a zone; no corruption, no failed restart, no lost purchase"
