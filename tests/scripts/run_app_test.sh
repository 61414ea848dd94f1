#!/usr/bin/env bash
# scripts/run-app.sh as a user meets it. Without a display it starts the program on a virtual X
# server and prints two assignments; a client started elsewhere with them finds the display and
# the main window, one without the cookie is refused, and the cookie's file is private. The heap
# setting the program gets is checked on a stand-in program that writes its environment.
# Usage: run_app_test.sh REPO_DIR BUILD_DIR
set -euo pipefail
repo_dir=$1
build_dir=$2
run_app="$repo_dir/scripts/run-app.sh"
scratch=$(mktemp -d)
script_pid=
failures=0

fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

cleanup() {
  if [ -n "$script_pid" ]; then
    kill -- "-$script_pid" 2> /dev/null || true
  fi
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

# --- The heap: the program gets the huge-page heap unless the caller chose one. ---------------
fake_build="$scratch/fake-build"
mkdir -p "$fake_build/gui"
cat > "$fake_build/gui/KorvanQt" << 'EOF'
#!/usr/bin/env bash
printf 'tunables=%s\n' "${GLIBC_TUNABLES-(unset)}"
EOF
chmod +x "$fake_build/gui/KorvanQt"
# name | how the caller runs the script | the tunables the program sees
heap_cases=(
  "unset|env -u GLIBC_TUNABLES|glibc.malloc.hugetlb=1"
  "plain heap chosen|env GLIBC_TUNABLES=glibc.malloc.hugetlb=0|glibc.malloc.hugetlb=0"
  "empty value|env GLIBC_TUNABLES=|"
  "other tunable|env GLIBC_TUNABLES=glibc.malloc.arena_max=2|glibc.malloc.arena_max=2"
)
for heap_case in "${heap_cases[@]}"; do
  IFS='|' read -r name caller expected <<< "$heap_case"
  # A display of its own, so that no virtual server is started for a program that ends at once.
  seen=$(DISPLAY=${DISPLAY:-:0} $caller "$run_app" "$fake_build" | sed -n 's/^tunables=//p')
  [ "$seen" = "$expected" ] ||
    fail "heap, $name: the program saw GLIBC_TUNABLES '$seen', not '$expected'"
done

# --- No display: a virtual server another shell can reach with what was printed. -------------
out="$scratch/run-app.out"
# Its own session, so that whatever it starts can be ended at once.
env -u DISPLAY -u XAUTHORITY setsid "$run_app" "$build_dir" > "$out" 2>&1 &
script_pid=$!

if ! wait_for 60 grep -q '^DISPLAY=' "$out"; then
  cat "$out" >&2
  fail "run-app printed no DISPLAY=... XAUTHORITY=... line"
  exit 1
fi
assignments=$(grep -m1 '^DISPLAY=' "$out")
# The line is meant for a shell: another one reads it as such.
display=$(eval "$assignments" && echo "$DISPLAY")
authority=$(eval "$assignments" && echo "$XAUTHORITY")
grep -q "KorvanQt runs on display $display, a virtual screen (Xvfb) of 1280x1024" "$out" ||
  fail "the display line does not name $display: $(cat "$out")"
[ -f "$authority" ] || fail "the authority file $authority does not exist"
[ "$(stat -c %a "$authority")" = 600 ] ||
  fail "the authority file is mode $(stat -c %a "$authority"), not 600"
[ $((8#$(stat -c %a "$(dirname "$authority")") & 8#077)) -eq 0 ] ||
  fail "the authority file's folder is open to others: mode $(stat -c %a "$(dirname "$authority")")"

client() {
  env -u DISPLAY -u XAUTHORITY bash -c "$assignments"' xwininfo -root -tree' 2>&1
}
window_listed() {
  client | grep -q '"Visualisation application"'
}
if ! wait_for 60 window_listed; then
  fail "a client with '$assignments' does not find the main window: $(client | head -5)"
fi
tree=$(client)
grep -q "Root window id" <<< "$tree" || fail "no root window reported: $tree"

# The same display without the cookie: no cookie file, or an empty one.
for none in "$scratch/missing" /dev/null; do
  if refused=$(env -u DISPLAY DISPLAY="$display" XAUTHORITY="$none" xwininfo -root 2>&1); then
    fail "a client without the cookie (XAUTHORITY=$none) reached $display"
  fi
  grep -qi "unable to open display" <<< "$refused" ||
    fail "a client without the cookie was not refused as expected: $refused"
done

# Ended, the script takes the program, the server and the cookie with it.
app_pid=$(pgrep -s "$script_pid" -x KorvanQt || true)
[ -n "$app_pid" ] || fail "no KorvanQt process in the script's session"
kill -TERM "$script_pid"
wait "$script_pid" 2> /dev/null || true
gone() {
  ! pgrep -s "$script_pid" > /dev/null
}
wait_for 10 gone || fail "processes outlive the script: $(pgrep -a -s "$script_pid")"
script_pid=
[ ! -e "$authority" ] || fail "the authority file $authority outlives the server"

if [ $failures -gt 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "run-app: reached $display with the printed assignments"
