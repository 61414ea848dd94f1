#!/usr/bin/env bash
# scripts/run-bench.sh's verdict, on stand-in benchmarks in a scratch build folder: a missed
# target is listed and still exits 0; a benchmark that fails or cannot run, program or script,
# makes the run exit non-zero and is named in the summary.
# Usage: run_bench_test.sh REPO_DIR
set -euo pipefail
repo_dir=$1
run_bench="$repo_dir/scripts/run-bench.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# A stand-in benchmark program: prints its lines, then exits with the status.
program() {
  local file=$1 status=$2 lines=$3
  printf '#!/usr/bin/env bash\nprintf "%%s\\n" %s\nexit %s\n' "$lines" "$status" > "$file"
  chmod +x "$file"
}

# name | programs (name:status:line;...) | scripts (name:status:line;...) | exit | summary texts (;)
cases=(
  "all met|a_bench:0:target met|s.sh:0:target met|0|every target met"
  "missed target|a_bench:0:frame 2.1 s, target 1 s MISSED;b_bench:0:met|s.sh:0:met|0|targets missed;a_bench: frame 2.1 s, target 1 s MISSED"
  "missed in a script|a_bench:0:met|s.sh:0:wall 9 s MISSED|0|s.sh: wall 9 s MISSED"
  "wrong result|a_bench:0:met;b_bench:1:node count differs|s.sh:0:met|1|failed;b_bench (exit 1)"
  "failed script|a_bench:0:met|s.sh:3:fesolve failed|1|s.sh (exit 3)"
  "missed and failed|a_bench:2:slow MISSED|s.sh:0:met|1|a_bench: slow MISSED;a_bench (exit 2)"
  "cannot run|broken_bench:interpreter:|s.sh:0:met|1|broken_bench (exit 126)"
)

index=0
for bench_case in "${cases[@]}"; do
  IFS='|' read -r name programs scripts expected_exit texts <<< "$bench_case"
  index=$((index + 1))
  build="$scratch/$index/build"
  bench_dir="$scratch/$index/scripts"
  mkdir -p "$build/bench" "$bench_dir"
  IFS=';' read -r -a entries <<< "$programs"
  for entry in "${entries[@]}"; do
    IFS=':' read -r file status line <<< "$entry"
    if [ "$status" = interpreter ]; then
      # Executable, but its interpreter is not a program: the system cannot start it.
      printf '#!%s\n' "$scratch" > "$build/bench/$file"
      chmod +x "$build/bench/$file"
    else
      program "$build/bench/$file" "$status" "'$line'"
    fi
  done
  IFS=';' read -r -a entries <<< "$scripts"
  for entry in "${entries[@]}"; do
    IFS=':' read -r file status line <<< "$entry"
    printf 'echo "%s"\nexit %s\n' "$line" "$status" > "$bench_dir/$file"
  done
  # A program beside the benchmarks that is not one is left alone.
  program "$build/bench/helper" 9 "'not a benchmark'"

  status=0
  output=$(KORVAN_BENCH_SCRIPTS="$bench_dir" DISPLAY=${DISPLAY:-:0} \
    bash "$run_bench" "$build" 2>&1) || status=$?
  if [ "$status" != "$expected_exit" ]; then
    echo "FAILED: $name: exit $status, expected $expected_exit" >&2
    echo "$output" >&2
    failures=$((failures + 1))
    continue
  fi
  summary=$(sed -n '/^== summary/,$p' <<< "$output")
  IFS=';' read -r -a wanted <<< "$texts"
  for text in "${wanted[@]}"; do
    if ! grep -qF -- "$text" <<< "$summary"; then
      echo "FAILED: $name: the summary lacks '$text':" >&2
      echo "$summary" >&2
      failures=$((failures + 1))
    fi
  done
  if grep -q 'not a benchmark' <<< "$output"; then
    echo "FAILED: $name: a program not named *_bench was run" >&2
    failures=$((failures + 1))
  fi
done

if [ $failures -gt 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "run-bench: ${#cases[@]} cases"
