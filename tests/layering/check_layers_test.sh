#!/bin/sh
# The layering check against a small tree with one fault per marked line: it must fail and name
# exactly those lines, and pass over the clean files.
# usage: check_layers_test.sh CHECK_LAYERS FIXTURE EXPECTED
set -u
out=$(sh "$1" "$2")
rc=$?
if [ "$rc" -ne 1 ]; then
  echo "check_layers exited with $rc on the fixture, expected 1"
  echo "$out"
  exit 1
fi
if ! echo "$out" | diff -u "$3" -; then
  echo "check_layers reported other lines than expected (above: - expected, + reported)"
  exit 1
fi
echo "check_layers: the fixture's faults are all reported"
