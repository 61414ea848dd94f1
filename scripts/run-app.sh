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
# What each way of starting needs; scripts/install-deps.sh (make run) installs them.
needed=(xdpyinfo)
[ -n "${DISPLAY:-}" ] || needed+=(Xvfb xauth)
for tool in "${needed[@]}"; do
  if ! command -v "$tool" > /dev/null; then
    echo "run-app: $tool is missing; scripts/install-deps.sh installs it." >&2
    exit 1
  fi
done
if [ -n "${DISPLAY:-}" ]; then
  # Qt aborts on a display it cannot open; that is said here instead, before the program starts.
  if ! info=$(xdpyinfo 2>&1); then
    reason=$(tr -s ' \n' ' ' <<< "$info" | sed 's/^ *//; s/[. ]*$//')
    echo "run-app: display $DISPLAY does not answer${reason:+ ($reason)}." >&2
    echo "Start its X server, or check XAUTHORITY (${XAUTHORITY:-not set, so ~/.Xauthority})" \
      "if it asks for authorization; or unset DISPLAY (env -u DISPLAY make run) to run on a" \
      "virtual screen." >&2
    exit 1
  fi
  size=$(awk '/dimensions:/ { print $2; exit }' <<< "$info" || true)
  echo "KorvanQt runs on display $DISPLAY${size:+, screen $size}."
  exec "$app" "$@"
fi

# The virtual server keeps X's access control: a client needs the cookie, which is kept in a
# file only its owner can read. The user's runtime folder is private already; else the build
# folder holds it.
auth_root=${XDG_RUNTIME_DIR:-}
if [ -z "$auth_root" ] || [ ! -d "$auth_root" ] || [ ! -w "$auth_root" ]; then
  auth_root=$(cd "$build_dir" && pwd)
fi
auth_dir="$auth_root/korvan-xauth"
mkdir -p "$auth_dir"
# The folder outlives the run; whatever an earlier run or the user left it as, it is made
# private again, and one that is a link or someone else's is not used.
if [ -L "$auth_dir" ] || [ ! -O "$auth_dir" ]; then
  echo "run-app: $auth_dir is a link or not yours; remove it and start again." >&2
  exit 1
fi
chmod 0700 "$auth_dir"
umask 077

xvfb_pid=
auth_file=
log_file=
app_pid=
display=
# Every file of a run has a name of its own (mktemp), so that ending one run removes nothing
# of another started beside it.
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
  if [ -n "$display" ] && [ -n "$log_file" ]; then
    rm -f "$log_file"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# Xvfb picks a free display itself (-displayfd), so runs started together never race for one.
# It takes every cookie of its -auth file whatever display the entry names, and must find one
# there when it starts (an empty file leaves it open to all); a client takes the entry of its
# display. So the cookie goes in under a stand-in display first and under the chosen one once
# Xvfb names it, before any client connects.
auth_file=$(mktemp "$auth_dir/cookie-XXXXXXXX")
log_file=$(mktemp "$auth_dir/xvfb-XXXXXXXX.log")
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
stand_in=:65535
xauth -q -f "$auth_file" add "$stand_in" . "$cookie"
# Without -noreset the server resets when its last client leaves, refusing connections for a
# moment: the readiness check's leaving would race the program's arrival.
exec {ready}< <(exec Xvfb -displayfd 3 -auth "$auth_file" -noreset -nolisten tcp \
  -screen 0 1280x1024x24 3>&1 > "$log_file" 2>&1)
xvfb_pid=$!
number=
if read -r -t 10 -u "$ready" number && [[ $number =~ ^[0-9]+$ ]]; then
  xauth -q -f "$auth_file" add ":$number" . "$cookie"
  xauth -q -f "$auth_file" remove "$stand_in"
  if DISPLAY=":$number" XAUTHORITY="$auth_file" xdpyinfo > /dev/null 2>&1; then
    display=":$number"
  fi
fi
exec {ready}<&-
if [ -z "$display" ]; then
  echo "run-app: no virtual X server could be started (see $log_file)." >&2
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
