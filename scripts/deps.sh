#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when some are missing.
# `deps.sh fuzz` adds what the fuzz preset needs (clang 14 and its libFuzzer); the tests do not.
# `deps.sh screenshots` adds python3, which scripts/screenshots.sh reads the store's data with.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config libsqlite3-dev sqlite3 libgtest-dev libgmock-dev googletest libbenchmark-dev librecast-dev nlohmann-json3-dev
          libsdl2-dev libstb-dev fonts-dejavu-core fonts-material-design-icons-iconfont libgl-dev libgl1-mesa-dri xvfb xauth)
[ "${1:-}" = fuzz ] && packages+=(clang-14 libclang-rt-14-dev)
[ "${1:-}" = screenshots ] && packages+=(python3)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
