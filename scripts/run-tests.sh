#!/usr/bin/env bash
# Runs the test suite of a build folder; rendering tests need a display, so a missing one is
# replaced by a virtual X server.
set -euo pipefail
build_dir=$1
shift
cd "$build_dir"
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run > /dev/null; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$(nproc)" "$@"
fi
exec ctest --output-on-failure -j "$(nproc)" "$@"
