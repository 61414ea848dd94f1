#!/usr/bin/env bash
# Times fesolve with /usr/bin/time -v on a generated cantilever beam under processor masks, to
# show that the default thread count follows the processors the process may run on: under two
# processors the default against --threads 2, on all processors --threads 1024 against the
# default, and on one processor the default against --threads 1. Prints the median wall time and
# the median peak memory (maximum resident set) of several runs per case, with the threads that
# decomposed, the minimum wall time and the median decomposition stage. Target: the first case of
# each pair within 20 % of the second's minimum wall time and median peak memory (minimum and
# margin, since the machine may be shared); a miss is reported and the script exits non-zero. The
# load average is printed.
# Usage: fesolve_threads.sh BUILD_DIR [NXxNYxNZ]   (default: 150x16x16)
#        FESOLVE_RUNS (default 3) runs per case. The masks are processors 0 and 1 (taskset -c).
set -euo pipefail
build_dir=${1:?usage: fesolve_threads.sh BUILD_DIR [NXxNYxNZ]}
size=${2:-150x16x16}
runs=${FESOLVE_RUNS:-3}
fesolve=$build_dir/tools/fesolve
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
IFS=x read -r nx ny nz <<< "$size"
model=$work/beam_$size.txt
"$build_dir/tools/gen_beam" "$nx" "$ny" "$nz" "$model"

median() {
  sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

# case name, processors for taskset ("" for the script's own mask), fesolve options
run_case() {
  local name=$1 cpus=$2
  shift 2
  local prefix=()
  [ -z "$cpus" ] || prefix=(taskset -c "$cpus")
  : > "$work/walls"
  : > "$work/peaks"
  : > "$work/decompositions"
  for ((r = 0; r < runs; ++r)); do
    /usr/bin/time -v -o "$work/time" "${prefix[@]}" "$fesolve" --timings "$@" "$model" \
      > /dev/null 2> "$work/timings"
    # "Elapsed (wall clock) time (h:mm:ss or m:ss): 0:01.23"
    awk -F': ' '/Elapsed \(wall clock\)/ {
      n = split($2, p, ":"); s = 0; for (i = 1; i <= n; ++i) s = s * 60 + p[i]; print s }' \
      "$work/time" >> "$work/walls"
    awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time" >> "$work/peaks"
    sed -n 's/.* decomposition=\([0-9.e-]*\)s.*/\1/p' "$work/timings" >> "$work/decompositions"
  done
  local threads
  threads=$(sed -n 's/.* threads=\([0-9]*\) .*/\1/p' "$work/timings")
  wall=$(sort -g "$work/walls" | head -n 1)
  peak=$(awk '{ printf "%.1f\n", $1 / 1024 }' "$work/peaks" | median)
  printf '%-32s threads=%-4s wall_median=%ss wall_min=%ss peak_median=%sMB decomposition_median=%ss\n' \
    "$name" "$threads" "$(median < "$work/walls")" "$wall" "$peak" \
    "$(median < "$work/decompositions")"
}

missed=0
# The first figure within 20 % of the second.
compare() {
  if awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > 1.20 * b) }'; then
    echo "missed: $3 ($1 against $2)"
    missed=1
  fi
}

pair() {
  local what=$1 cpus=$2 first=$3 second=$4
  # shellcheck disable=SC2086
  run_case "$what, ${first:-default}" "$cpus" $first
  local wall_a=$wall peak_a=$peak
  # shellcheck disable=SC2086
  run_case "$what, ${second:-default}" "$cpus" $second
  compare "$wall_a" "$wall" "$what: wall time of ${first:-default}"
  compare "$peak_a" "$peak" "$what: peak memory of ${first:-default}"
}

echo "beam_$size runs=$runs load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
pair "two processors" 0,1 "" "--threads 2"
pair "all processors" "" "--threads 1024" ""
pair "one processor" 0 "" "--threads 1"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
exit $missed
