#!/usr/bin/env bash
# Times fesolve with /usr/bin/time -v on a generated cantilever beam under processor masks, to
# show that the default thread count follows the processors the process may run on: under two
# processors the default against --threads 2, on all processors --threads 1024 against the
# default, and on one processor the default against --threads 1, the runs of a pair in turn.
# Prints per case the threads that decomposed, the median and minimum wall time, the median peak
# memory (maximum resident set) and the median decomposition stage. Target: the first case of
# each pair within 20 % of the second's minimum wall time and median peak memory (minimum and
# margin, since the machine may be shared), each a line that says "met" or "MISSED". A miss does
# not fail the script; a run of fesolve that fails, or a solution that differs from the first
# case's, does. The load average is printed.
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

# One timed run of a case: processors for taskset ("" for the script's own mask), a file stem
# for its figures, fesolve options.
run_once() {
  local cpus=$1 stem=$2
  shift 2
  local prefix=()
  [ -z "$cpus" ] || prefix=(taskset -c "$cpus")
  /usr/bin/time -v -o "$work/time" "${prefix[@]}" "$fesolve" --timings "$@" "$model" \
    > "$work/solution" 2> "$work/$stem.timings"
  # The thread count changes how fast, never what is solved.
  if [ ! -f "$work/reference" ]; then
    mv "$work/solution" "$work/reference"
  elif ! cmp -s "$work/solution" "$work/reference"; then
    echo "wrong result: fesolve --timings $* under processors '${cpus:-all}' solves otherwise"
    exit 1
  fi
  # "Elapsed (wall clock) time (h:mm:ss or m:ss): 0:01.23"
  awk -F': ' '/Elapsed \(wall clock\)/ {
    n = split($2, p, ":"); s = 0; for (i = 1; i <= n; ++i) s = s * 60 + p[i]; print s }' \
    "$work/time" >> "$work/$stem.walls"
  awk -F': ' '/Maximum resident set size/ { printf "%.1f\n", $2 / 1024 }' "$work/time" \
    >> "$work/$stem.peaks"
  sed -n 's/.* decomposition=\([0-9.e-]*\)s.*/\1/p' "$work/$stem.timings" \
    >> "$work/$stem.decompositions"
}

# Prints a case's figures and leaves its minimum wall time and median peak in wall and peak.
report() {
  local name=$1 stem=$2 threads
  threads=$(sed -n 's/.* threads=\([0-9]*\) .*/\1/p' "$work/$stem.timings")
  wall=$(sort -g "$work/$stem.walls" | head -n 1)
  peak=$(median < "$work/$stem.peaks")
  printf '%-32s threads=%-4s wall_median=%ss wall_min=%ss peak_median=%sMB decomposition_median=%ss\n' \
    "$name" "$threads" "$(median < "$work/$stem.walls")" "$wall" "$peak" \
    "$(median < "$work/$stem.decompositions")"
}

# The first figure within 20 % of the second.
compare() {
  local verdict
  verdict=$(awk -v a="$1" -v b="$2" 'BEGIN { print (a > 1.20 * b) ? "MISSED" : "met" }')
  echo "target $3 within 20 % of the other's: $1 against $2: $verdict"
}

# The two cases of a pair run in turn, so that a change in the machine's load falls on both.
pair() {
  local what=$1 cpus=$2 first=$3 second=$4
  rm -f "$work"/a.* "$work"/b.*
  for ((r = 0; r < runs; ++r)); do
    # shellcheck disable=SC2086
    run_once "$cpus" a $first
    # shellcheck disable=SC2086
    run_once "$cpus" b $second
  done
  report "$what, ${first:-default}" a
  local wall_a=$wall peak_a=$peak
  report "$what, ${second:-default}" b
  compare "$wall_a" "$wall" "$what: wall time of ${first:-default}"
  compare "$peak_a" "$peak" "$what: peak memory of ${first:-default}"
}

echo "beam_$size runs=$runs load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
pair "two processors" 0,1 "" "--threads 2"
pair "all processors" "" "--threads 1024" ""
pair "one processor" 0 "" "--threads 1"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
