#!/usr/bin/env bash
# Installs from Debian 12 every package the build, the tests, the benchmarks and fuzzing need.
# Packages already present are skipped; apt-get runs only when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libboost-dev qtbase5-dev libvtk9-dev libvtk9-qt-dev
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth x11-utils
  gmsh python3-gmsh
  clang libclang-rt-14-dev
  clang-format
)

# Two set-ups at once (make run from two terminals on a fresh machine) would both call apt-get,
# and the second would fail on its lock: the second waits here, then finds nothing missing. The
# lock is this script itself, opened for reading: a lock file at a fixed name in a shared folder
# could be a link planted by another user, and opening it would create or truncate its target.
exec 9< "${BASH_SOURCE[0]}"
flock 9

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
