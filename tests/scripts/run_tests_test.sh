#!/usr/bin/env bash
# scripts/run-tests.sh gives the tests a TMPDIR of their own and fails, naming what is left,
# when they leave anything there; it removes the folder either way. Stand-in tests in a scratch
# build folder leave files or not, and pass or fail.
# Usage: run_tests_test.sh REPO_DIR
set -euo pipefail
repo_dir=$1
run_tests="$repo_dir/scripts/run-tests.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# name | the stand-in test's shell command | exit | what stderr names (;), or - for no word
cases=(
  "leaves nothing|true|0|-"
  "fails, leaves nothing|exit 3|8|-"
  "leaves a folder|mkdir \"\$TMPDIR/gui_tests-AbC123\" && touch \"\$TMPDIR/gui_tests-AbC123/beam.txt\"|1|gui_tests-AbC123"
  "leaves two files|touch \"\$TMPDIR/one\" \"\$TMPDIR/a b\"|1|one;a b"
  "fails and leaves a file|touch \"\$TMPDIR/kept\"; exit 3|8|kept"
  "uses the runtime folder|touch \"\$XDG_RUNTIME_DIR/socket\"|0|-"
)

index=0
for test_case in "${cases[@]}"; do
  IFS='|' read -r name command expected_exit names <<< "$test_case"
  index=$((index + 1))
  build="$scratch/$index/build"
  outer="$scratch/$index/tmp"
  mkdir -p "$build" "$outer"
  touch "$build/CMakeCache.txt"
  printf 'add_test(stand_in "sh" "-c" "%s")\n' "${command//\"/\\\"}" > "$build/CTestTestfile.cmake"

  status=0
  errors=$(env -u XDG_RUNTIME_DIR TMPDIR="$outer" DISPLAY="${DISPLAY:-:0}" \
    bash "$run_tests" "$build" 2>&1 > /dev/null) || status=$?
  if [ "$status" != "$expected_exit" ]; then
    echo "FAILED: $name: exit $status, expected $expected_exit" >&2
    echo "$errors" >&2
    failures=$((failures + 1))
  fi
  if [ "$names" = - ]; then
    if grep -q 'left' <<< "$errors"; then
      echo "FAILED: $name: something was said to be left:" >&2
      echo "$errors" >&2
      failures=$((failures + 1))
    fi
  else
    IFS=';' read -r -a wanted <<< "$names"
    for entry in "${wanted[@]}"; do
      if ! grep -qF -- "  $entry (" <<< "$errors"; then
        echo "FAILED: $name: '$entry' is not named:" >&2
        echo "$errors" >&2
        failures=$((failures + 1))
      fi
    done
  fi
  left=$(find "$outer" -mindepth 1)
  if [ -n "$left" ]; then
    echo "FAILED: $name: the run's folder stayed:" >&2
    echo "$left" >&2
    failures=$((failures + 1))
  fi
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "run-tests.sh: ${#cases[@]} cases passed"
