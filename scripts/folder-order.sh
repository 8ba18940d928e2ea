#!/usr/bin/env bash
# Reads the #include lines of game/ and prints which game folder includes which. Fails when two
# folders include each other, directly or through others, and otherwise prints the folders
# lowest first (each may include only folders printed before it).
set -euo pipefail
cd "$(dirname "$0")/.."
edges=$(grep -rhoE --include='*.h' --include='*.cpp' '^#include "game/[a-z_]+/' game -H |
  sed -E 's#^game/([a-z_]+)/[^:]*:\#include "game/([a-z_]+)/#\1 \2#' | awk '$1 != $2' | sort -u)
echo "$edges" | awk '{print "  " $1 " -> " $2}'
# tsort reports a cycle on stderr; the edges are reversed so that the lowest folder comes first.
order=$(echo "$edges" | awk '{print $2, $1}' | tsort 2>/tmp/folder-order.$$) || true
if [ -s /tmp/folder-order.$$ ]; then
  cat /tmp/folder-order.$$ >&2
  rm -f /tmp/folder-order.$$
  echo "folders include each other" >&2
  exit 1
fi
rm -f /tmp/folder-order.$$
echo "order, lowest first:" $order
