#!/usr/bin/env bash
# Runs every benchmark program of a build folder.
set -euo pipefail
build_dir=$1
# The scene benchmark renders: without a display it runs on a virtual X server.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run > /dev/null; then
  exec xvfb-run -a -s "-screen 0 1600x1200x24 -noreset" "$0" "$@"
fi
# Large models allocate hundreds of megabytes of small objects; glibc's heap on transparent huge
# pages saves most of the page faults of filling it.
export GLIBC_TUNABLES=${GLIBC_TUNABLES:-glibc.malloc.hugetlb=1}
# A benchmark that misses its target says so and exits non-zero; the others still run.
missed=()
for b in "$build_dir"/bench/*_bench; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" || missed+=("$(basename "$b")")
done
# Scripted benchmarks time whole programs of the build folder.
for s in "$(dirname "$0")"/../bench/*.sh; do
  [ -f "$s" ] || continue
  echo "== $(basename "$s")"
  bash "$s" "$build_dir" || missed+=("$(basename "$s")")
done
if [ ${#missed[@]} -gt 0 ]; then
  echo "missed or failed: ${missed[*]}"
  exit 1
fi
