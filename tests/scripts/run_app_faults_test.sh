#!/usr/bin/env bash
# scripts/run-app.sh where things go wrong, on a stand-in program. A korvan-xauth that is a link,
# a file or someone else's is refused and nothing is written through it. A display whose server
# is stopped is said, with what to do, and the run fails; so is a virtual server of its own that
# stops before it answers. A run killed with SIGKILL at any moment
# leaves no server once its program has ended or was never started, and a later run removes the
# files killed runs left, but not those of a run still alive beside it.
# Usage: run_app_faults_test.sh REPO_DIR
set -euo pipefail
repo_dir=$1
run_app="$repo_dir/scripts/run-app.sh"
scratch=$(mktemp -d)
failures=0
# Runs and servers started here, each in a session of its own, ended whatever happens.
sessions=()

fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

cleanup() {
  local pid
  for pid in "${sessions[@]}"; do
    kill -CONT -- "-$pid" 2> /dev/null || true
    kill -KILL -- "-$pid" 2> /dev/null || true
  done
  # The watchers of killed runs end once their server is gone.
  sleep 0.5
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# Waits up to $1 seconds for a command to succeed.
wait_for() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    if [ $SECONDS -ge $deadline ]; then
      return 1
    fi
    sleep 0.1
  done
}

# The stand-in program: writes its pid to the file $1, then sleeps $2 seconds.
build="$scratch/build"
mkdir -p "$build/gui"
cat > "$build/gui/KorvanQt" << 'EOF'
#!/usr/bin/env bash
echo $$ > "$1"
exec sleep "$2"
EOF
chmod +x "$build/gui/KorvanQt"

# Starts run-app.sh without a display in a session of its own, with the PATH given or the test's;
# leaves its pid in run_pid.
start_run() {
  local runtime=$1 out=$2 pid_file=$3 seconds=$4 path=${5:-$PATH}
  env -u DISPLAY -u XAUTHORITY XDG_RUNTIME_DIR="$runtime" PATH="$path" setsid "$run_app" "$build" \
    "$pid_file" "$seconds" > "$out" 2>&1 &
  run_pid=$!
  sessions+=("$run_pid")
}
# The live (not zombie) X servers of a session.
servers_of() {
  ps -s "$1" -o stat=,comm= | awk '$1 !~ /^Z/ && $2 == "Xvfb"' || true
}
no_server_in() {
  [ -z "$(servers_of "$1")" ]
}
server_in() {
  [ -n "$(servers_of "$1")" ]
}
files_in() {
  ls -A "$1" 2> /dev/null | sort | tr '\n' ' '
}

# --- A korvan-xauth that is not a folder of the user's own. ---------------------------------------
# What can be seen of a path and what it leads to: type, mode, owner, size and bytes.
fingerprint() {
  find "$1" -printf '%p %y %m %u %s\n' 2> /dev/null || true
  [ ! -f "$1" ] || cat "$1"
}
refusals=(
  "a link to a folder of yours"
  "a link to nowhere"
  "a file"
)
if [ "$(id -u)" = 0 ]; then
  refusals+=("someone else's folder")
else
  echo "run-app faults: someone else's folder is checked only as root (chown)"
fi
index=0
for refusal in "${refusals[@]}"; do
  index=$((index + 1))
  runtime="$scratch/refusal-$index"
  mkdir "$runtime"
  auth_dir="$runtime/korvan-xauth"
  # What the run must leave as it is: the link's target, or the thing itself.
  kept="$scratch/kept-$index"
  case $refusal in
    "a link to a folder of yours")
      mkdir "$kept"
      ln -s "$kept" "$auth_dir"
      ;;
    "a link to nowhere") ln -s "$kept" "$auth_dir" ;;
    "a file")
      kept=$auth_dir
      printf 'not a folder\n' > "$kept"
      ;;
    "someone else's folder")
      kept=$auth_dir
      mkdir -m 755 "$kept"
      chown nobody "$kept"
      ;;
  esac
  before=$(fingerprint "$kept")
  status=0
  start_run "$runtime" "$scratch/refusal.out" "$scratch/refusal-$index.pid" 0
  wait "$run_pid" || status=$?
  said=$(cat "$scratch/refusal.out")
  [ "$status" = 1 ] || fail "$refusal: status $status, not 1: $said"
  grep -qF "run-app: $auth_dir is a link, a file or someone else's" <<< "$said" ||
    fail "$refusal: the refusal is not said: $said"
  [ ! -e "$scratch/refusal-$index.pid" ] || fail "$refusal: the program was started"
  no_server_in "$run_pid" || fail "$refusal: a server was started"
  after=$(fingerprint "$kept")
  [ "$after" = "$before" ] ||
    fail "$refusal: written through: '$before' became '$after'"
done

# --- A display whose X server is stopped: it accepts and never answers. -------------------------
cookie_file="$scratch/stopped-cookie"
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
# Xvfb takes every cookie of its file; a client takes its display's, added once it is known.
: > "$cookie_file"
xauth -q -f "$cookie_file" add :65535 . "$cookie"
exec {ready}< <(exec setsid Xvfb -displayfd 3 -auth "$cookie_file" -nolisten tcp -noreset \
  3>&1 > "$scratch/stopped.log" 2>&1)
stopped_pid=$!
sessions+=("$stopped_pid")
read -r -t 10 -u "$ready" number || fail "the test's own X server did not start"
exec {ready}<&-
stopped=":$number"
xauth -q -f "$cookie_file" add "$stopped" . "$cookie"
DISPLAY=$stopped XAUTHORITY=$cookie_file xdpyinfo > /dev/null ||
  fail "the test's own X server $stopped does not answer before it is stopped"
kill -STOP "$stopped_pid"
status=0
# Far beyond the few seconds the script waits; reached only where it waits for ever.
env DISPLAY="$stopped" XAUTHORITY="$cookie_file" timeout 30 "$run_app" "$build" \
  "$scratch/stopped.pid" 0 > "$scratch/stopped.out" 2>&1 || status=$?
said=$(cat "$scratch/stopped.out")
[ "$status" != 124 ] || fail "stopped server: the script still waited on $stopped after 30 s"
[ "$status" = 1 ] || fail "stopped server: status $status, not 1: $said"
[ ! -e "$scratch/stopped.pid" ] || fail "stopped server: the program was started"
for text in "run-app: display $stopped does not answer" "stopped or hung" "unset DISPLAY"; do
  grep -qF "$text" <<< "$said" || fail "stopped server: '$text' is not said: $said"
done
kill -CONT "$stopped_pid"
kill "$stopped_pid"

# The script's own server stopped as soon as it has named its display: a stand-in Xvfb before the
# real one on PATH starts it, stops it, then names the display.
real_xvfb=$(command -v Xvfb)
mkdir "$scratch/stopping"
cat > "$scratch/stopping/Xvfb" << EOF
#!/usr/bin/env bash
args=("\$@")
for i in "\${!args[@]}"; do
  [ "\${args[\$i]}" != -displayfd ] || args[i + 1]=4
done
exec {named}< <(exec "$real_xvfb" "\${args[@]}" 4>&1 >&2)
server=\$!
trap 'kill -CONT \$server; kill \$server' EXIT
read -r number <&"\$named"
kill -STOP \$server
echo "\$number" >&3
exec 3>&-
wait \$server
EOF
chmod +x "$scratch/stopping/Xvfb"
runtime="$scratch/stopping-runtime"
mkdir "$runtime"
status=0
start_run "$runtime" "$scratch/stopping.out" "$scratch/stopping.pid" 0 "$scratch/stopping:$PATH"
# Far beyond the few seconds the script waits; reached only where it waits for ever.
if ! timeout 30 tail --pid="$run_pid" -f /dev/null; then
  fail "stopped own server: the script still waited after 30 s"
  kill -KILL -- "-$run_pid"
fi
wait "$run_pid" || status=$?
said=$(cat "$scratch/stopping.out")
[ "$status" = 1 ] || fail "stopped own server: status $status, not 1: $said"
[ ! -e "$scratch/stopping.pid" ] || fail "stopped own server: the program was started"
grep -qE "run-app: the virtual X server started on :[0-9]+ gave no reply within" <<< "$said" ||
  fail "stopped own server: the silence is not said: $said"
wait_for 10 no_server_in "$run_pid" || fail "stopped own server: it outlives the script"

# --- Runs killed with SIGKILL, beside a run that lives on. --------------------------------------
runtime="$scratch/killed"
mkdir "$runtime"
auth_dir="$runtime/korvan-xauth"
start_run "$runtime" "$scratch/live.out" "$scratch/live.pid" 600
live_pid=$run_pid
wait_for 30 grep -q '^DISPLAY=' "$scratch/live.out" ||
  fail "the live run printed no DISPLAY line: $(cat "$scratch/live.out")"
live_files=$(files_in "$auth_dir")
# Files as a run killed before its watcher started leaves them: a log, a cookie and xauth's lock
# beside it, and a cookie whose log had not been made.
for stale in xvfb-Stale001.log cookie-Stale001 cookie-Stale001-c cookie-Stale002; do
  : > "$auth_dir/$stale"
done

# name | when the script is killed: after N seconds, once its server or its program runs | what
# is killed
kill_cases=(
  "0.1 s into its start|0.1|script"
  "0.5 s into its start|0.5|script"
  "once its server runs|server|script"
  "while its program runs|program|script"
  "with its program and server, at once|program|session"
)
index=0
for kill_case in "${kill_cases[@]}"; do
  IFS='|' read -r name moment target <<< "$kill_case"
  index=$((index + 1))
  pid_file="$scratch/killed-$index.pid"
  start_run "$runtime" "$scratch/killed-$index.out" "$pid_file" 600
  if [ "$moment" = program ]; then
    wait_for 30 test -s "$pid_file" || fail "killed $name: the program did not start"
  elif [ "$moment" = server ]; then
    wait_for 30 server_in "$run_pid" || fail "killed $name: the server did not start"
  else
    sleep "$moment"
  fi
  if [ "$target" = session ]; then
    kill -KILL -- "-$run_pid"
  else
    kill -KILL "$run_pid"
  fi
  wait "$run_pid" 2> /dev/null || true
  if [ "$moment" = program ] && [ "$target" = script ]; then
    # The program runs on: so does its server, until the program ends.
    sleep 1
    server_in "$run_pid" ||
      fail "killed $name: the server went while the program still ran on it"
  fi
  if [ -s "$pid_file" ]; then
    kill "$(cat "$pid_file")" 2> /dev/null || true
  fi
  wait_for 10 no_server_in "$run_pid" ||
    fail "killed $name: its server outlives it and its program: $(servers_of "$run_pid")"
done

# A later run removes what the killed runs left, and only that.
start_run "$runtime" "$scratch/later.out" "$scratch/later.pid" 0
status=0
wait "$run_pid" || status=$?
[ "$status" = 0 ] ||
  fail "the run after the killed ones: status $status: $(cat "$scratch/later.out")"
# The watcher of a run killed last may still be removing its files as the later run starts.
only_live_files() {
  left=$(files_in "$auth_dir")
  [ "$left" = "$live_files" ]
}
wait_for 10 only_live_files ||
  fail "after a later run, $auth_dir holds '$left', not the live run's '$live_files' alone"
kill -TERM "$live_pid"
wait "$live_pid" 2> /dev/null || true
wait_for 10 no_server_in "$live_pid" || fail "the live run's server outlives it"
left=$(files_in "$auth_dir")
[ -z "$left" ] || fail "files outlive the live run: $left"

if [ $failures -gt 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "run-app faults: ${#refusals[@]} refusals, a stopped display and own server," \
  "${#kill_cases[@]} killed runs"
