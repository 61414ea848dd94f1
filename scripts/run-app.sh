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
# glibc's huge-page heap (GLIBC_TUNABLES=glibc.malloc.hugetlb=1) halves the time of reading a
# large model on some machines and slows it on others (gmsh_load_bench measures both): it is
# taken only when heap_probe fills a heap with small objects faster with it, here and now. A
# GLIBC_TUNABLES of the caller's own is kept as it is.
probe="$build_dir/tools/heap_probe"
if [ -n "${GLIBC_TUNABLES+set}" ]; then
  echo "Heap: GLIBC_TUNABLES=$GLIBC_TUNABLES as set by the caller."
elif [ -x "$probe" ]; then
  plain=0
  huge=0
  for _ in 1 2 3; do
    plain=$(awk -v a="$plain" -v b="$("$probe" 32)" 'BEGIN { print a + b }')
    huge=$(awk -v a="$huge" -v b="$(GLIBC_TUNABLES=glibc.malloc.hugetlb=1 "$probe" 32)" \
      'BEGIN { print a + b }')
  done
  if awk -v h="$huge" -v p="$plain" 'BEGIN { exit !(h < p) }'; then
    export GLIBC_TUNABLES=glibc.malloc.hugetlb=1
    echo "Heap: huge pages (GLIBC_TUNABLES=$GLIBC_TUNABLES): three 32 MB fills took ${huge} s, against ${plain} s on the plain heap."
  else
    echo "Heap: plain: three 32 MB fills took ${plain} s, against ${huge} s on huge pages."
  fi
fi
if [ -z "${DISPLAY:-}" ]; then
  # xvfb-run picks a free display number: it is known only inside.
  exec xvfb-run -a -s "-screen 0 1280x1024x24" bash -c \
    'echo "No display found: KorvanQt runs on display $DISPLAY, a virtual screen (Xvfb) of 1280x1024."
     exec "$0" "$@"' "$app" "$@"
fi
size=$(xdpyinfo 2> /dev/null | awk '/dimensions:/ { print $2; exit }' || true)
echo "KorvanQt runs on display $DISPLAY${size:+, screen $size}."
exec "$app" "$@"
