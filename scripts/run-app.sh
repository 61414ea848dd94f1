#!/usr/bin/env bash
# Starts the application from a build folder and says on which display and screen size. Without
# a display it starts a virtual X server (Xvfb) and prints, as shell assignments, what another
# terminal needs to reach the window there. Arguments after the build folder go to the program.
# Usage: run-app.sh BUILD_DIR [ARGUMENT]
set -euo pipefail
build_dir=${1:?usage: run-app.sh BUILD_DIR [ARGUMENT]}
shift
app="$build_dir/gui/KorvanQt"
if [ ! -x "$app" ]; then
  echo "run-app: $app is missing; build it first (make build)." >&2
  exit 1
fi
# glibc's huge-page heap: measured on three machines reading a 140 MB Gmsh mesh, it lost at
# most 1.45x against the plain heap where the plain heap lost up to 2.1x against it
# (gmsh_load_bench prints both). A GLIBC_TUNABLES of the caller's own, even an empty one, is
# kept.
if [ -z "${GLIBC_TUNABLES+set}" ]; then
  export GLIBC_TUNABLES=glibc.malloc.hugetlb=1
fi
if [ -n "${DISPLAY:-}" ]; then
  size=$(xdpyinfo 2> /dev/null | awk '/dimensions:/ { print $2; exit }' || true)
  echo "KorvanQt runs on display $DISPLAY${size:+, screen $size}."
  exec "$app" "$@"
fi

# The virtual server keeps X's access control: a client needs the cookie, which is kept in a
# file only its owner can read, named after the display so that it stays put while the server
# runs. The user's runtime folder is private already; else the build folder holds it.
auth_root=${XDG_RUNTIME_DIR:-}
if [ -z "$auth_root" ] || [ ! -d "$auth_root" ] || [ ! -w "$auth_root" ]; then
  auth_root=$(cd "$build_dir" && pwd)
fi
auth_dir="$auth_root/korvan-xauth"
mkdir -p "$auth_dir"
chmod 0700 "$auth_dir"
umask 077

xvfb_pid=
auth_file=
app_pid=
display=
cleanup() {
  if [ -n "$app_pid" ]; then
    kill "$app_pid" 2> /dev/null || true
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2> /dev/null || true
    wait "$xvfb_pid" 2> /dev/null || true
  fi
  if [ -n "$auth_file" ]; then
    rm -f "$auth_file"
  fi
  # The server's log is kept only where no server could be started.
  if [ -n "$display" ]; then
    rm -f "$auth_dir/xvfb-${display#:}.log"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# Whether display number n is free: no lock file and no socket of a running server.
display_free() {
  [ ! -e "/tmp/.X$1-lock" ] && [ ! -e "/tmp/.X11-unix/X$1" ]
}

# Starts Xvfb on display n with a fresh cookie; fails when the display was taken meanwhile or
# the server does not answer within 10 s.
start_xvfb() {
  local n=$1
  auth_file="$auth_dir/display-$n"
  # Made empty first (mode 0600 by the umask), or xauth says that it does not exist.
  rm -f "$auth_file"
  : > "$auth_file"
  local cookie
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  xauth -q -f "$auth_file" add ":$n" . "$cookie"
  Xvfb ":$n" -auth "$auth_file" -nolisten tcp -screen 0 1280x1024x24 \
    > "$auth_dir/xvfb-$n.log" 2>&1 &
  xvfb_pid=$!
  local tries
  for tries in $(seq 100); do
    if ! kill -0 "$xvfb_pid" 2> /dev/null; then
      break
    fi
    if DISPLAY=":$n" XAUTHORITY="$auth_file" xdpyinfo > /dev/null 2>&1; then
      return 0
    fi
    sleep 0.1
  done
  kill "$xvfb_pid" 2> /dev/null || true
  wait "$xvfb_pid" 2> /dev/null || true
  xvfb_pid=
  rm -f "$auth_file"
  auth_file=
  return 1
}

for n in $(seq 99 199); do
  if display_free "$n" && start_xvfb "$n"; then
    display=":$n"
    break
  fi
done
if [ -z "$display" ]; then
  echo "run-app: no virtual X server could be started (see $auth_dir/xvfb-*.log)." >&2
  exit 1
fi
export DISPLAY=$display XAUTHORITY=$auth_file
echo "No display found: KorvanQt runs on display $DISPLAY, a virtual screen (Xvfb) of 1280x1024."
echo "Another terminal reaches it with these (export them, or put them before a command):"
printf 'DISPLAY=%q XAUTHORITY=%q\n' "$DISPLAY" "$XAUTHORITY"

"$app" "$@" &
app_pid=$!
status=0
wait "$app_pid" || status=$?
app_pid=
exit "$status"
