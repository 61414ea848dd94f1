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
# Every wait on an X server, or on xauth's lock of a cookie file, ends after x_wait seconds: a
# server that accepts connections and never answers (stopped, or hung) would hold the run for ever.
x_wait=5
bounded() {
  timeout --foreground -k 1 "$x_wait" "$@"
}
timed_out() {
  [ "$1" = 124 ] || [ "$1" = 137 ]
}
if [ -n "${DISPLAY:-}" ]; then
  # Qt aborts on a display it cannot open; that is said here instead, before the program starts.
  status=0
  info=$(bounded xdpyinfo 2>&1) || status=$?
  if [ "$status" != 0 ]; then
    if timed_out "$status"; then
      reason="no reply within $x_wait s: its X server is stopped or hung"
      hint="Resume or restart its X server"
    else
      reason=$(tr -s ' \n' ' ' <<< "$info" | sed 's/^ *//; s/[. ]*$//')
      hint="Start its X server, or check XAUTHORITY (${XAUTHORITY:-not set, so ~/.Xauthority})"
      hint+=" if it asks for authorization"
    fi
    echo "run-app: display $DISPLAY does not answer${reason:+ ($reason)}." >&2
    echo "$hint; or unset DISPLAY (env -u DISPLAY make run) to run on a virtual screen." >&2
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
# The folder outlives the run; whatever an earlier run or the user left it as, it is made
# private again, and one that is a link, not a folder, or someone else's is not used.
refuse_auth_dir() {
  echo "run-app: $auth_dir is a link, a file or someone else's, not a folder of yours;" \
    "remove it and start again." >&2
  exit 1
}
[ ! -L "$auth_dir" ] || refuse_auth_dir
mkdir "$auth_dir" 2> /dev/null || true
if [ -L "$auth_dir" ] || [ ! -d "$auth_dir" ] || [ ! -O "$auth_dir" ]; then
  refuse_auth_dir
fi
chmod 0700 "$auth_dir"
umask 077

# A run's files are xvfb-ID.log and cookie-ID. The log is locked for as long as anything of its
# run lives (the script, its server, its watcher), so a later run can tell the files of a run that
# was killed before it could remove them, and removes those only. Making files and removing them
# take the folder's lock, so that no run removes another's between its making and its locking.
exec {folder_lock}< "$auth_dir"
if ! flock -w 10 "$folder_lock"; then
  echo "run-app: another run has held $auth_dir for 10 s; end it (or remove the folder)" \
    "and start again." >&2
  exit 1
fi
for old_log in "$auth_dir"/xvfb-*.log; do
  if [ -f "$old_log" ] && flock -n "$old_log" true; then
    old_id=${old_log##*/xvfb-}
    rm -f -- "$old_log" "$auth_dir/cookie-${old_id%.log}" "$auth_dir/cookie-${old_id%.log}"-?
  fi
done
for old_cookie in "$auth_dir"/cookie-*; do
  old_id=${old_cookie##*/cookie-}
  if [ -e "$old_cookie" ] && [ ! -e "$auth_dir/xvfb-${old_id%%-*}.log" ]; then
    rm -f -- "$old_cookie"
  fi
done

xvfb_pid=
app_pid=
display=
# Every file of a run has a name of its own (mktemp), so that ending one run removes nothing
# of another started beside it.
log_file=$(mktemp "$auth_dir/xvfb-XXXXXXXX.log")
run_id=${log_file##*/xvfb-}
auth_file="$auth_dir/cookie-${run_id%.log}"
(set -o noclobber && : > "$auth_file")
exec {run_lock}>> "$log_file"
flock -n "$run_lock"
exec {folder_lock}<&-

cleanup() {
  if [ -n "$app_pid" ]; then
    kill "$app_pid" 2> /dev/null || true
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2> /dev/null || true
    wait "$xvfb_pid" 2> /dev/null || true
  fi
  rm -f -- "$auth_file" "$auth_file"-?
  # The server's log is kept only where no server could be started, until a later run.
  if [ -n "$display" ]; then
    rm -f "$log_file"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# Does what cleanup does once the script and the program are both gone, however they ended
# (SIGKILL runs no trap). Each of them holds the write end of the watcher's standard input, so
# its end of file comes when the last one has ended; on it the watcher learns the server's pid
# and whether the log is to be kept.
watch_run() {
  local auth_file=$1 log_file=$2 what value server= keep_log=
  while read -r what value; do
    case $what in
      server) server=$value ;;
      keep-log) keep_log=1 ;;
    esac
  done
  if [ -n "$server" ]; then
    # The server's pid is said just before it becomes Xvfb (exec); a zombie has ended already.
    local stat
    running() {
      stat=$(cat "/proc/$server/stat" 2> /dev/null) || stat=
      [[ $stat == *" (Xvfb) "[^Z]* ]]
    }
    for _ in $(seq 20); do
      running && break
      # Gone, or a zombie; else still the shell that is to become Xvfb.
      [ -n "$stat" ] && [[ $stat != *" (Xvfb) "* ]] || break
      sleep 0.1
    done
    if running; then
      kill "$server" 2> /dev/null
      for _ in $(seq 30); do
        running || break
        sleep 0.1
      done
      ! running || kill -KILL "$server" 2> /dev/null
    fi
  fi
  rm -f -- "$auth_file" "$auth_file"-?
  [ -n "$keep_log" ] || rm -f -- "$log_file"
}
# Its own session keeps it out of what is sent to the script's process group (Ctrl-C, a
# hang-up).
exec {lifeline}> >(exec setsid bash -c "$(declare -f watch_run); watch_run \"\$@\"" run-app-watch \
  "$auth_file" "$log_file" > /dev/null 2>&1)

# Says the cookie's entry to xauth: adds or removes it.
cookie_entry() {
  local status=0
  bounded xauth -q -f "$auth_file" "$@" || status=$?
  if [ "$status" != 0 ]; then
    if timed_out "$status"; then
      echo "run-app: xauth did not finish within $x_wait s on $auth_file." >&2
    else
      echo "run-app: xauth $1 failed on $auth_file (exit $status)." >&2
    fi
    exit 1
  fi
}

# Xvfb picks a free display itself (-displayfd), so runs started together never race for one.
# It takes every cookie of its -auth file whatever display the entry names, and must find one
# there when it starts (an empty file leaves it open to all); a client takes the entry of its
# display. So the cookie goes in under a stand-in display first and under the chosen one once
# Xvfb names it, before any client connects.
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
stand_in=:65535
cookie_entry add "$stand_in" . "$cookie"
# Without -noreset the server resets when its last client leaves, refusing connections for a
# moment: the readiness check's leaving would race the program's arrival. The server writes its
# log through the locked descriptor, so the lock lasts as long as it does.
exec {ready}< <(echo "server $BASHPID" >&"$lifeline"
  exec Xvfb -displayfd 3 -auth "$auth_file" -noreset -nolisten tcp -screen 0 1280x1024x24 \
    3>&1 >&"$run_lock" 2>&1 {lifeline}>&-)
xvfb_pid=$!
number=
failure="no virtual X server could be started"
if read -r -t 10 -u "$ready" number && [[ $number =~ ^[0-9]+$ ]]; then
  cookie_entry add ":$number" . "$cookie"
  cookie_entry remove "$stand_in"
  status=0
  DISPLAY=":$number" XAUTHORITY="$auth_file" bounded xdpyinfo > /dev/null 2>&1 || status=$?
  if [ "$status" = 0 ]; then
    display=":$number"
  elif timed_out "$status"; then
    failure="the virtual X server started on :$number gave no reply within $x_wait s"
  fi
fi
exec {ready}<&-
if [ -z "$display" ]; then
  echo "run-app: $failure (see $log_file)." >&2
  echo keep-log >&"$lifeline"
  exit 1
fi
export DISPLAY=$display XAUTHORITY=$auth_file
echo "No display found: KorvanQt runs on display $DISPLAY, a virtual screen (Xvfb) of 1280x1024."
echo "Another terminal reaches it with these (export them, or put them before a command):"
printf 'DISPLAY=%q XAUTHORITY=%q\n' "$DISPLAY" "$XAUTHORITY"

# The program keeps the watcher's pipe open, so that the server outlives a killed script for as
# long as the program runs on it.
"$app" "$@" {run_lock}>&- &
app_pid=$!
status=0
wait "$app_pid" || status=$?
app_pid=
exit "$status"
