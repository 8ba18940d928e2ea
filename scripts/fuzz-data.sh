#!/usr/bin/env bash
# Fuzzes the store's data reader for SECONDS (default 60): builds the fuzz preset (clang 14,
# libFuzzer, address and undefined sanitizers) and feeds the target mutations of content/data and
# of the inputs in tests/content/data. New inputs are kept in build/fuzz/corpus for the next run.
# A finding (crash, sanitizer report, escaped exception, timeout) is written to
# build/fuzz/findings/ and fails the script: add it to tests/content/data as a regression case.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
case "$seconds" in '' | *[!0-9]*) echo "usage: scripts/fuzz-data.sh [SECONDS]" >&2; exit 2 ;; esac
scripts/deps.sh fuzz
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

out=build/fuzz
mkdir -p "$out/corpus" "$out/findings"
# The file's keys and numbers at the edges of their types, as words a mutation may insert.
{
  grep -ohE '"[A-Za-z][A-Za-z0-9 ]*"' content/data/*.json | sort -u | sed 's/"/\\"/g; s/.*/"&"/'
  printf '"%s"\n' 1e400 1e300 -1e30 1e-320 9223372036854775808 18446744073709551616 4294967296 -2147483649 \
    '[[[[[[[[' '{\"a\":{' '[0, 0, 0]' '[1, 1, 1, 1]'
} >"$out/store.dict"

seeds=(content/data)
[ -d tests/content/data ] && seeds+=(tests/content/data)
# A start that takes ten seconds is a finding too; inputs stay well under the reader's 1 MB cap.
build/fuzz/tests/fuzz/fuzz_store_data -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
  -dict="$out/store.dict" -artifact_prefix="$out/findings/" -print_final_stats=1 "$out/corpus" "${seeds[@]}"
