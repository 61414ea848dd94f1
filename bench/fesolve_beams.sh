#!/usr/bin/env bash
# Times fesolve end to end with /usr/bin/time on generated cantilever beams of 8-node hexahedra
# (nodes numbered with the short directions fastest): minimum and median wall time of several
# runs, peak memory, and the stage timings of the fastest run. On the 200x20x20 beam the targets
# are a wall time of at most 8 s and a peak memory within 10 % of the skyline's (the model
# comes on top of the skyline, so this is the stricter test). Each target is a line that says
# "met" or "MISSED"; a miss does not fail the script, a run of fesolve that fails does. The load
# average is printed, since the wall time needs a quiet machine.
# Usage: fesolve_beams.sh BUILD_DIR [NXxNYxNZ ...]   (default: 100x10x10 200x20x20)
#        FESOLVE_RUNS (default 3) runs per beam, FESOLVE_ARGS extra fesolve options.
set -euo pipefail
build_dir=${1:?usage: fesolve_beams.sh BUILD_DIR [NXxNYxNZ ...]}
shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100x10x10 200x20x20)
runs=${FESOLVE_RUNS:-3}
fesolve=$build_dir/tools/fesolve
gen_beam=$build_dir/tools/gen_beam
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for size in "${sizes[@]}"; do
  IFS=x read -r nx ny nz <<< "$size"
  model=$work/beam_$size.txt
  "$gen_beam" "$nx" "$ny" "$nz" "$model"
  equations=$(( 3 * (nx + 1) * (ny + 1) * (nz + 1) ))
  : > "$work/walls"
  best=
  for ((r = 0; r < runs; ++r)); do
    # shellcheck disable=SC2086
    /usr/bin/time -f "%e %M" -o "$work/time" "$fesolve" --timings ${FESOLVE_ARGS:-} "$model" \
      > /dev/null 2> "$work/timings"
    read -r wall peak_kb < "$work/time"
    echo "$wall" >> "$work/walls"
    if [ -z "$best" ] || awk -v a="$wall" -v b="$best" 'BEGIN { exit !(a < b) }'; then
      best=$wall
      best_peak_kb=$peak_kb
      cp "$work/timings" "$work/best_timings"
    fi
  done
  median=$(sort -g "$work/walls" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
  peak_mb=$(awk -v k="$best_peak_kb" 'BEGIN { printf "%.1f", k / 1024 }')
  skyline_mb=$(sed -n 's/.*skyline=\([0-9.]*\)MB.*/\1/p' "$work/best_timings")
  echo "beam_$size equations=$equations runs=$runs wall_min=${best}s wall_median=${median}s" \
    "peak_memory=${peak_mb}MB $(cat "$work/best_timings")"
  if [ "$size" = 200x20x20 ]; then
    verdict=$(awk -v w="$best" 'BEGIN { print (w > 8.0) ? "MISSED" : "met" }')
    echo "beam_$size target wall time at most 8 s (a quiet machine): ${best}s: $verdict"
    verdict=$(awk -v p="$peak_mb" -v s="$skyline_mb" 'BEGIN { print (p > 1.10 * s) ? "MISSED" : "met" }')
    echo "beam_$size target peak memory within 10 % of the skyline's ${skyline_mb}MB: ${peak_mb}MB: $verdict"
  fi
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
