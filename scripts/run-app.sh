#!/usr/bin/env bash
# Starts the application from a build folder and says on which display and screen size; without
# a display it runs under a virtual X server. Arguments after the build folder go to the program.
# Usage: run-app.sh BUILD_DIR [ARGUMENT]
set -euo pipefail
build_dir=${1:?usage: run-app.sh BUILD_DIR [ARGUMENT]}
shift
app="$build_dir/gui/KorvanQt"
if [ ! -x "$app" ]; then
  echo "run-app: $app is missing; build it first (make build)." >&2
  exit 1
fi
# The program runs on glibc's plain heap, or on whatever GLIBC_TUNABLES the caller sets. The
# huge-page heap (glibc.malloc.hugetlb=1) sped a large read up on one machine and slowed it on
# another, and no quick check at start-up told the two apart (gmsh_load_bench measures both).
if [ -z "${DISPLAY:-}" ]; then
  # xvfb-run picks a free display number: it is known only inside.
  exec xvfb-run -a -s "-screen 0 1280x1024x24" bash -c \
    'echo "No display found: KorvanQt runs on display $DISPLAY, a virtual screen (Xvfb) of 1280x1024."
     exec "$0" "$@"' "$app" "$@"
fi
size=$(xdpyinfo 2> /dev/null | awk '/dimensions:/ { print $2; exit }' || true)
echo "KorvanQt runs on display $DISPLAY${size:+, screen $size}."
exec "$app" "$@"
