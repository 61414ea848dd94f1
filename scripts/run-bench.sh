#!/usr/bin/env bash
# Runs every benchmark program of a build folder and ends with a summary. A benchmark prints its
# figures, what it compares them with, and a line with "MISSED" for each target it misses; the
# targets judge absolute times, so a busy machine misses them. Missed targets are listed in the
# summary and do not fail the run: it fails (exit 1) only where a benchmark could not run or
# computed a wrong result (a non-zero exit).
set -euo pipefail
build_dir=${1:?usage: run-bench.sh BUILD_DIR}
# The folder of the scripted benchmarks; a test points it at stand-ins.
bench_scripts=${KORVAN_BENCH_SCRIPTS:-$(dirname "$0")/../bench}
# The scene benchmarks render: without a display they run on a virtual X server.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run > /dev/null; then
  exec xvfb-run -a -s "-screen 0 1600x1200x24 -noreset" "$0" "$@"
fi
# The benchmarks measure glibc's plain heap, as the application runs by default;
# gmsh_load_bench sets each heap itself.
unset GLIBC_TUNABLES
log=$(mktemp)
trap 'rm -f "$log"' EXIT
failed=()
missed=()
started=$(date +%s)
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"

# Runs one benchmark, its output shown as it comes and kept for the summary.
run() {
  local name=$1
  shift
  echo "== $name"
  local status=0
  "$@" 2>&1 | tee "$log" || status=${PIPESTATUS[0]}
  [ "$status" -eq 0 ] || failed+=("$name (exit $status)")
  local line
  while IFS= read -r line; do
    missed+=("$name: $line")
  done < <(grep -- 'MISSED' "$log" || true)
}

for b in "$build_dir"/bench/*_bench; do
  [ -x "$b" ] || continue
  run "$(basename "$b")" "$b"
done
# Scripted benchmarks time whole programs of the build folder.
for s in "$bench_scripts"/*.sh; do
  [ -f "$s" ] || continue
  run "$(basename "$s")" bash "$s" "$build_dir"
done

echo "== summary"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg); $(($(date +%s) - started)) s in all"
if [ ${#missed[@]} -gt 0 ]; then
  echo "targets missed (absolute times need a quiet machine):"
  printf '  %s\n' "${missed[@]}"
else
  echo "every target met"
fi
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed (could not run, or computed a wrong result):"
  printf '  %s\n' "${failed[@]}"
  exit 1
fi
