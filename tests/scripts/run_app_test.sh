#!/usr/bin/env bash
# scripts/run-app.sh as users meet it. Started four times at once without a display, each run
# gets a virtual X server and a cookie of its own and prints two assignments; a client started
# elsewhere with them finds that display and its one main window, one without the cookie is
# refused, the cookie's file and folder are private (even where an earlier run left the folder
# open), and ending one run leaves the others reachable. A display that does not answer is said
# before the program starts. The heap setting the program gets is checked on a stand-in program.
# Usage: run_app_test.sh REPO_DIR BUILD_DIR
set -euo pipefail
repo_dir=$1
build_dir=$2
run_app="$repo_dir/scripts/run-app.sh"
scratch=$(mktemp -d)
failures=0
# One entry per run started: its script's pid (also its session), output, and what it printed.
pids=()
outs=()
displays=()
authorities=()
assignments=()
folder_names=()
runtimes=()

fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

cleanup() {
  local pid
  for pid in "${pids[@]}"; do
    if [ -n "$pid" ]; then
      kill -- "-$pid" 2> /dev/null || true
    fi
  done
  rm -rf "$scratch"
}
trap cleanup EXIT

# Waits up to $1 seconds for a command to succeed.
wait_for() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    if [ $SECONDS -ge $deadline ]; then
      return 1
    fi
    sleep 0.2
  done
}

# A client of run i with what that run printed, in a shell that had no display.
client() {
  env -u DISPLAY -u XAUTHORITY bash -c "${assignments[$1]}"' xwininfo -root -tree' 2>&1
}
windows_on() {
  client "$1" | grep -c '"Visualisation application"' || true
}
window_listed() {
  [ "$(windows_on "$1")" -ge 1 ]
}
mode_of() {
  stat -c %a "$1"
}

# Ends run i and checks that it takes its program, server and cookie with it.
stop_run() {
  local i=$1
  local pid=${pids[$i]}
  kill -TERM "$pid" 2> /dev/null || fail "run $i had ended before it was stopped"
  wait "$pid" 2> /dev/null || true
  gone() {
    ! pgrep -s "$pid" > /dev/null
  }
  wait_for 10 gone || fail "run $i: processes outlive the script: $(pgrep -a -s "$pid")"
  pids[i]=
  [ ! -e "${authorities[$i]}" ] || fail "run $i: the cookie file ${authorities[$i]} outlives it"
}

# --- Four at once, two by two sharing a runtime folder. ---------------------------------------
# name | mode of the cookie folder an earlier run left (empty: none, a first run)
folder_cases=(
  "first run|"
  "folder left open by an earlier run|755"
)
runs_per_folder=2
for folder_case in "${folder_cases[@]}"; do
  IFS='|' read -r name left_mode <<< "$folder_case"
  runtime=$(mktemp -d "$scratch/runtime-XXXX")
  runtimes+=("$runtime")
  if [ -n "$left_mode" ]; then
    mkdir "$runtime/korvan-xauth"
    chmod "$left_mode" "$runtime/korvan-xauth"
  fi
  for _ in $(seq $runs_per_folder); do
    i=${#pids[@]}
    outs[i]="$scratch/run-$i.out"
    # Its own session, so that whatever it starts can be ended at once.
    env -u DISPLAY -u XAUTHORITY XDG_RUNTIME_DIR="$runtime" setsid "$run_app" "$build_dir" \
      > "${outs[$i]}" 2>&1 &
    pids[i]=$!
    folder_names[i]=$name
  done
done
runs=${#pids[@]}

for i in $(seq 0 $((runs - 1))); do
  out=${outs[$i]}
  if ! wait_for 60 grep -q '^DISPLAY=' "$out"; then
    cat "$out" >&2
    fail "run $i printed no DISPLAY=... XAUTHORITY=... line"
    exit 1
  fi
  assignments[i]=$(grep -m1 '^DISPLAY=' "$out")
  # The line is meant for a shell: another one reads it as such.
  displays[i]=$(eval "${assignments[$i]}" && echo "$DISPLAY")
  authorities[i]=$(eval "${assignments[$i]}" && echo "$XAUTHORITY")
  display=${displays[$i]}
  authority=${authorities[$i]}
  grep -q "KorvanQt runs on display $display, a virtual screen (Xvfb) of 1280x1024" "$out" ||
    fail "run $i: the display line does not name $display: $(cat "$out")"
  [ -f "$authority" ] || fail "run $i: the authority file $authority does not exist"
  [ "$(mode_of "$authority")" = 600 ] ||
    fail "run $i: the authority file is mode $(mode_of "$authority"), not 600"
  [ "$(mode_of "$(dirname "$authority")")" = 700 ] ||
    fail "run $i (${folder_names[$i]}): the cookie folder is mode" \
      "$(mode_of "$(dirname "$authority")"), not 700"
done

for i in $(seq 0 $((runs - 1))); do
  if ! wait_for 60 window_listed "$i"; then
    fail "run $i: a client with '${assignments[$i]}' finds no main window: $(client "$i" | head -5)"
  fi
  # A server shared between runs would list the windows of both.
  [ "$(windows_on "$i")" = 1 ] ||
    fail "run $i: ${displays[$i]} lists $(windows_on "$i") main windows, not its own one"
  # The same display without the cookie: no cookie file, or an empty one.
  for none in "$scratch/missing" /dev/null; do
    if refused=$(env -u DISPLAY DISPLAY="${displays[$i]}" XAUTHORITY="$none" xwininfo -root 2>&1)
    then
      fail "run $i: a client without the cookie (XAUTHORITY=$none) reached ${displays[$i]}"
    fi
    grep -qi "unable to open display" <<< "$refused" ||
      fail "run $i: a client without the cookie was not refused as expected: $refused"
  done
done
[ "$(printf '%s\n' "${displays[@]}" | sort -u | wc -l)" = "$runs" ] ||
  fail "runs started together share a display: ${displays[*]}"
[ "$(printf '%s\n' "${authorities[@]}" | sort -u | wc -l)" = "$runs" ] ||
  fail "runs started together share a cookie file: ${authorities[*]}"

# --- A stand-in program on a display that answers (the first run's). -------------------------
fake_build="$scratch/fake-build"
started="$scratch/stand-in-started"
mkdir -p "$fake_build/gui"
cat > "$fake_build/gui/KorvanQt" << EOF2
#!/usr/bin/env bash
: > "$started"
printf 'tunables=%s\n' "\${GLIBC_TUNABLES-(unset)}"
EOF2
chmod +x "$fake_build/gui/KorvanQt"
live=(env DISPLAY="${displays[0]}" XAUTHORITY="${authorities[0]}")

# The heap: the program gets the huge-page heap unless the caller chose one.
# name | how the caller runs the script | the tunables the program sees
heap_cases=(
  "unset|env -u GLIBC_TUNABLES|glibc.malloc.hugetlb=1"
  "plain heap chosen|env GLIBC_TUNABLES=glibc.malloc.hugetlb=0|glibc.malloc.hugetlb=0"
  "empty value|env GLIBC_TUNABLES=|"
  "other tunable|env GLIBC_TUNABLES=glibc.malloc.arena_max=2|glibc.malloc.arena_max=2"
)
for heap_case in "${heap_cases[@]}"; do
  IFS='|' read -r name caller expected <<< "$heap_case"
  seen=$("${live[@]}" $caller "$run_app" "$fake_build" | sed -n 's/^tunables=//p')
  [ "$seen" = "$expected" ] ||
    fail "heap, $name: the program saw GLIBC_TUNABLES '$seen', not '$expected'"
done

# A display that does not answer is said, with what to do, and the program is not started.
free=277
while [ -e "/tmp/.X$free-lock" ] || [ -e "/tmp/.X11-unix/X$free" ]; do
  free=$((free + 1))
done
# name | DISPLAY | XAUTHORITY | what the message says besides
dead_cases=(
  "no server there|:$free||unable to open display"
  "a server without its cookie|${displays[0]}|/dev/null|Authorization required"
)
for dead_case in "${dead_cases[@]}"; do
  IFS='|' read -r name dead_display dead_authority reason <<< "$dead_case"
  rm -f "$started"
  status=0
  env -u XAUTHORITY DISPLAY="$dead_display" ${dead_authority:+XAUTHORITY=$dead_authority} \
    "$run_app" "$fake_build" > "$scratch/dead.out" 2> "$scratch/dead.err" || status=$?
  said=$(cat "$scratch/dead.out" "$scratch/dead.err")
  [ "$status" = 1 ] || fail "dead display, $name: status $status, not 1: $said"
  [ ! -e "$started" ] || fail "dead display, $name: the program was started"
  for text in "run-app: display $dead_display does not answer" "$reason" "unset DISPLAY"; do
    grep -qF "$text" <<< "$said" || fail "dead display, $name: '$text' is not said: $said"
  done
done

# --- One run ended: the others keep their server and cookie. ----------------------------------
app_pid=$(pgrep -s "${pids[0]}" -x KorvanQt || true)
[ -n "$app_pid" ] || fail "no KorvanQt process in the first run's session"
stop_run 0
for i in $(seq 1 $((runs - 1))); do
  [ -f "${authorities[$i]}" ] || fail "ending run 0 removed run $i's cookie ${authorities[$i]}"
  window_listed "$i" ||
    fail "run $i is not reachable once run 0 ended: $(client "$i" | head -5)"
done
for i in $(seq 1 $((runs - 1))); do
  stop_run "$i"
done
# Each run's server log goes with it, as its cookie did.
for runtime in "${runtimes[@]}"; do
  left=$(ls -A "$runtime/korvan-xauth")
  [ -z "$left" ] || fail "files outlive the runs in $runtime/korvan-xauth: $left"
done

if [ $failures -gt 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "run-app: $runs runs at once reached ${displays[*]} with what each printed"
