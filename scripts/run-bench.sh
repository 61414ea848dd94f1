#!/usr/bin/env bash
# Runs every benchmark program of a build folder.
set -euo pipefail
build_dir=$1
# Large models allocate hundreds of megabytes of small objects; glibc's heap on transparent huge
# pages saves most of the page faults of filling it.
export GLIBC_TUNABLES=${GLIBC_TUNABLES:-glibc.malloc.hugetlb=1}
for b in "$build_dir"/bench/*_bench; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b"
done
# Scripted benchmarks time whole programs of the build folder.
for s in "$(dirname "$0")"/../bench/*.sh; do
  [ -f "$s" ] || continue
  echo "== $(basename "$s")"
  bash "$s" "$build_dir"
done
