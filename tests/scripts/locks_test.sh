#!/usr/bin/env bash
# The locks that let several set-ups run at once. scripts/install-deps.sh writes nothing through
# a link planted in TMPDIR, and two of it at once take turns; two `make build` at once on a stub
# project take turns at configuring and building the one build folder. Turns are seen through a
# marker folder each step makes on entering (mkdir fails where another step is inside) and
# removes on leaving.
# Usage: locks_test.sh REPO_DIR
set -euo pipefail
repo_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
failures=0

fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# A step that records its entering and leaving in $log and an overlap with another step.
step="$scratch/step.sh"
log="$scratch/steps.log"
# A small sh, so that the many calls of the stand-in dpkg-query stay fast.
cat > "$step" << EOF
#!/bin/sh
mkdir "$scratch/inside" 2> /dev/null || echo "overlap \$1" >> "$log"
echo "start \$1" >> "$log"
sleep "\${2:-0.5}"
echo "end \$1" >> "$log"
rmdir "$scratch/inside" 2> /dev/null || true
EOF
chmod +x "$step"
# Says whether the steps logged took turns; $1 names the case.
took_turns() {
  if grep -q '^overlap' "$log"; then
    fail "$1: steps ran at once: $(grep '^overlap' "$log" | sort | uniq -c | tr '\n' ' ')"
  fi
}

# --- install-deps.sh and a link at the name its lock once had. ----------------------------------
tmp="$scratch/tmp"
mkdir "$tmp"
victim="$scratch/victim"
printf 'fourteen bytes' > "$victim"
ln -s "$victim" "$tmp/korvan-install-deps-$(id -u).lock"
status=0
said=$(TMPDIR=$tmp bash "$repo_dir/scripts/install-deps.sh" 2>&1) || status=$?
[ "$status" = 0 ] || fail "install-deps with a planted link: status $status: $said"
[ "$(cat "$victim")" = "fourteen bytes" ] ||
  fail "install-deps wrote through a planted link: its target holds '$(cat "$victim")'"
[ "$(ls -A "$tmp")" = "korvan-install-deps-$(id -u).lock" ] ||
  fail "install-deps left files in TMPDIR: $(ls -A "$tmp")"

# --- Two install-deps.sh at once, on a stand-in dpkg-query that finds every package. -----------
mkdir "$scratch/bin"
cat > "$scratch/bin/dpkg-query" << EOF
#!/bin/sh
"$step" dpkg-query 0.02
printf 'install ok installed'
EOF
chmod +x "$scratch/bin/dpkg-query"
: > "$log"
pids=()
for _ in 1 2; do
  PATH="$scratch/bin:$PATH" bash "$repo_dir/scripts/install-deps.sh" &
  pids+=($!)
done
for pid in "${pids[@]}"; do
  wait "$pid" || fail "install-deps at once: a run failed (status $?)"
done
took_turns "two install-deps at once"
[ "$(grep -c '^end' "$log")" -ge 2 ] || fail "two install-deps at once: dpkg-query was not asked"

# --- Two make build at once on a stub project. ------------------------------------------------
project="$scratch/project"
mkdir -p "$project/scripts"
cp "$repo_dir/Makefile" "$project/"
printf '#!/bin/sh\nexit 0\n' > "$project/scripts/install-deps.sh"
chmod +x "$project/scripts/install-deps.sh"
cat > "$project/CMakeLists.txt" << EOF
cmake_minimum_required(VERSION 3.16)
project(stub NONE)
execute_process(COMMAND "$step" configure)
add_custom_target(work ALL COMMAND "$step" build)
EOF
: > "$log"
pids=()
for i in 1 2; do
  make -s -C "$project" build WERROR=OFF > "$scratch/make-$i.out" 2>&1 &
  pids+=($!)
done
for i in 1 2; do
  wait "${pids[$((i - 1))]}" ||
    fail "make build at once: run $i failed: $(cat "$scratch/make-$i.out")"
done
took_turns "two make build at once"
for what in configure build; do
  [ "$(grep -c "^end $what" "$log")" = 2 ] ||
    fail "two make build at once: not two ${what}s: $(tr '\n' ' ' < "$log")"
done

if [ $failures -gt 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "locks: a planted link, two install-deps and two make build at once"
