#!/usr/bin/env bash
# Runs the test suite of a build folder; rendering tests need a display, so a missing one is
# replaced by a virtual X server. Sanitizer builds get their suppression files and options here,
# so ctest arguments (-L, -R) work the same in every build folder.
set -euo pipefail
repo_dir=$(cd "$(dirname "$0")/.." && pwd)
# The sanitizer build reports leaks; those of the libraries below the program are listed here.
export LSAN_OPTIONS="suppressions=$repo_dir/tests/sanitize/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
build_dir=$1
shift
supp=$(cd "$(dirname "$0")/../tests/sanitize" && pwd)
cache="$build_dir/CMakeCache.txt"
if grep -q '^KORVAN_SANITIZE:BOOL=ON$' "$cache"; then
  export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
fi
if grep -q '^KORVAN_TSAN:BOOL=ON$' "$cache"; then
  export TSAN_OPTIONS="suppressions=$supp/tsan.supp:history_size=4:second_deadlock_stack=1${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
  # Debian's VTK runs vtkSMPTools on TBB, whose threads ThreadSanitizer cannot follow; VTK's own
  # std::thread pool it can.
  export VTK_SMP_BACKEND_IN_USE=STDThread
fi
# The tests make their files under TMPDIR: a folder of the run's own shows what they leave
# behind. Without a runtime folder Qt makes one under TMPDIR and keeps it, so the run gives one.
run_dir=$(mktemp -d "${TMPDIR:-/tmp}/korvan-tests.XXXXXX")
run_dir=$(cd "$run_dir" && pwd)
trap 'rm -rf "$run_dir"' EXIT
mkdir "$run_dir/tmp"
export TMPDIR="$run_dir/tmp"
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  mkdir -m 700 "$run_dir/runtime"
  export XDG_RUNTIME_DIR="$run_dir/runtime"
fi
cd "$build_dir"
status=0
# Xvfb resets whenever its last client leaves and refuses connections meanwhile; with tests
# starting and ending in parallel that drops a test now and then, so it never resets.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run > /dev/null; then
  xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j "$(nproc)" "$@" ||
    status=$?
else
  ctest --output-on-failure -j "$(nproc)" "$@" || status=$?
fi
left=$(cd "$TMPDIR" && find . -mindepth 1 -maxdepth 1 -printf '%P\n' | sort)
if [ -n "$left" ]; then
  echo "run-tests.sh: the tests left this in TMPDIR (removed now):" >&2
  while IFS= read -r entry; do
    printf '  %s (%s)\n' "$entry" "$(du -sh "$TMPDIR/$entry" | cut -f1)" >&2
  done <<< "$left"
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
