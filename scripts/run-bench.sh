#!/usr/bin/env bash
# Runs every benchmark program of a build folder.
set -euo pipefail
build_dir=$1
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
