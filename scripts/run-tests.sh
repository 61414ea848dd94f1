#!/usr/bin/env bash
# Runs the test suite of a build folder; rendering tests need a display, so a missing one is
# replaced by a virtual X server.
set -euo pipefail
repo_dir=$(cd "$(dirname "$0")/.." && pwd)
# The sanitizer build reports leaks; those of the libraries below the program are listed here.
export LSAN_OPTIONS="suppressions=$repo_dir/tests/sanitize/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
build_dir=$1
shift
cd "$build_dir"
# Xvfb resets whenever its last client leaves and refuses connections meanwhile; with tests
# starting and ending in parallel that drops a test now and then, so it never resets.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run > /dev/null; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j "$(nproc)" "$@"
fi
exec ctest --output-on-failure -j "$(nproc)" "$@"
