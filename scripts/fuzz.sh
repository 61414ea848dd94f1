#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) in build-fuzz and runs each one for
# FUZZ_SECONDS, seeded from tests/data and the kept regression inputs.
#   FUZZ_SECONDS   seconds per target (default 60)
#   FUZZ_JOBS      targets run at once (default 4)
#   FUZZ_TARGETS   readers to run, e.g. "native molecule" (default: every built target)
#   FUZZ_KEEP_GOING=1  keep fuzzing after a crash, timeout or out-of-memory (fork mode)
#   FUZZ_MALLOC_LIMIT_MB  largest single allocation allowed (default 512: far beyond what an
#                  input of a few kilobytes may need, so a bigger one is out of proportion)
# Inputs that fail land in build-fuzz/fuzz-artifacts/<reader>/; the script then exits 1.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-4}
malloc_limit=${FUZZ_MALLOC_LIMIT_MB:-512}

if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang' "$build/CMakeCache.txt"; then
  echo "fuzz: $build was configured without clang; remove it first" >&2
  exit 2
fi
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DKORVAN_FUZZ=ON -DBUILD_TESTING=OFF -DKORVAN_BENCH=OFF > /dev/null
cmake --build "$build" --target fuzz_targets

# Seed folders of each reader, below the repository root.
seeds_of() {
  case $1 in
    native) echo tests/data/native tests/fuzz/seeds/native ;;
    atomtypes) echo tests/fuzz/seeds/atomtypes ;;
    molecule) echo tests/data/molecules ;;
    gmsh) echo tests/data/gmsh tests/fuzz/seeds/gmsh ;;
    patran) echo tests/data/patran ;;
  esac
  echo "tests/data/fuzz-regressions/$1"
}

if [ -n "${FUZZ_TARGETS:-}" ]; then
  readers=$FUZZ_TARGETS
else
  readers=$(cd "$build/tests/fuzz" && ls fuzz_* 2> /dev/null | sed -n 's/^fuzz_\([a-z0-9]*\)$/\1/p')
fi

keep_going=()
if [ "${FUZZ_KEEP_GOING:-0}" = 1 ]; then
  keep_going=(-fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
fi

# The harnesses write their inputs and the readers' files into a scratch folder; memory-backed
# when possible, since the atom-type reader takes a file and a disk write per run is slow.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  scratch=$(mktemp -d /dev/shm/korvan-fuzz-XXXXXX)
else
  scratch=$(mktemp -d "$build/fuzz-scratch-XXXXXX")
fi
trap 'rm -rf "$scratch"' EXIT

run_one() {
  local reader=$1
  local corpus=$build/fuzz-corpus/$reader
  local artifacts=$build/fuzz-artifacts/$reader
  local work=$build/fuzz-work/$reader
  mkdir -p "$corpus" "$artifacts"
  rm -rf "$work" && mkdir -p "$work"
  for dir in $(seeds_of "$reader"); do
    if [ -d "$root/$dir" ]; then
      find "$root/$dir" -maxdepth 1 -type f -exec cp {} "$corpus/" \;
    fi
  done
  local dict=()
  if [ -f "$root/tests/fuzz/$reader.dict" ]; then
    dict=(-dict="$root/tests/fuzz/$reader.dict")
  fi
  mkdir -p "$scratch/$reader"
  (cd "$work" && TMPDIR=$scratch/$reader nice -n 10 "$build/tests/fuzz/fuzz_$reader" "$corpus" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb="$malloc_limit" \
    -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "${dict[@]}" "${keep_going[@]}" \
    > "$build/fuzz-$reader.log" 2>&1) || true
  echo "fuzz: $reader done, log $build/fuzz-$reader.log"
}

for reader in $readers; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    sleep 1
  done
  run_one "$reader" &
done
wait

status=0
for reader in $readers; do
  found=$(find "$build/fuzz-artifacts/$reader" -type f 2> /dev/null | wc -l)
  # The last progress line ("#runs: ..." in fork mode, "#runs\t..." otherwise) holds the count.
  runs=$(grep -o '^#[0-9]*' "$build/fuzz-$reader.log" | tail -1 | tr -d '#')
  echo "fuzz: $reader: ${runs:-?} runs, $found failing input(s)"
  if [ "$found" -gt 0 ]; then
    find "$build/fuzz-artifacts/$reader" -type f | sed 's/^/  /'
    status=1
  fi
done
exit $status
