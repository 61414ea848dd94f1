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
cd "$build_dir"
# Xvfb resets whenever its last client leaves and refuses connections meanwhile; with tests
# starting and ending in parallel that drops a test now and then, so it never resets.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run > /dev/null; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j "$(nproc)" "$@"
fi
exec ctest --output-on-failure -j "$(nproc)" "$@"
