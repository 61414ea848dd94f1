#!/usr/bin/env bash
# Starts the application; without a display it runs under a virtual X server.
set -euo pipefail
build_dir=$1
app="$build_dir/gui/KorvanQt"
# Large models allocate hundreds of megabytes of small objects; glibc's heap on transparent huge
# pages saves most of the page faults of filling it.
export GLIBC_TUNABLES=${GLIBC_TUNABLES:-glibc.malloc.hugetlb=1}
if [ ! -x "$app" ]; then
  echo "run-app: $app is missing; build it first (make build)." >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ]; then
  echo "No display found: starting KorvanQt under Xvfb (virtual screen 1280x1024)."
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$app" "$@"
fi
exec "$app" "$@"
