#!/usr/bin/env bash
# Fails when a tracked C++ source or header differs from what clang-format makes of it under the
# repository's .clang-format, and lists the files that need `clang-format -i`.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
if report=$(clang-format --dry-run --Werror "${files[@]}" 2>&1); then
  echo "check-format: ${#files[@]} files formatted"
  exit 0
fi
mapfile -t bad < <(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*/\1/p' <<< "$report" | sort -u)
if [ ${#bad[@]} -eq 0 ]; then
  # clang-format itself failed (a missing or broken .clang-format): show what it said.
  echo "$report" >&2
  exit 1
fi
echo "check-format: ${#bad[@]} of ${#files[@]} files are not formatted (clang-format -i FILE):" >&2
printf '  %s\n' "${bad[@]}" >&2
exit 1
