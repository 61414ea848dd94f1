#!/usr/bin/env bash
# Times fesolve end to end, phase by phase, with its peak memory, on generated cantilever beams
# of 8-node hexahedra (nodes numbered with the short directions fastest).
# Usage: fesolve_beams.sh BUILD_DIR [NXxNYxNZ ...]   (default: 100x10x10 200x20x20)
set -euo pipefail
build_dir=${1:?usage: fesolve_beams.sh BUILD_DIR [NXxNYxNZ ...]}
shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100x10x10 200x20x20)
fesolve=$build_dir/tools/fesolve
gen_beam=$build_dir/tools/gen_beam
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for size in "${sizes[@]}"; do
  IFS=x read -r nx ny nz <<< "$size"
  model=$work/beam_$size.txt
  "$gen_beam" "$nx" "$ny" "$nz" "$model"
  equations=$(( 3 * (nx + 1) * (ny + 1) * (nz + 1) ))
  start=$(date +%s.%N)
  "$fesolve" --timings "$model" > /dev/null 2> "$work/timings"
  end=$(date +%s.%N)
  wall=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')
  echo "beam_$size equations=$equations wall=${wall}s $(cat "$work/timings")"
done
