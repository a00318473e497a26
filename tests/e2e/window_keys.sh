#!/usr/bin/env bash
# The real SDL windowing adapter under Xvfb: real key strokes reach the
# engine frame by frame, and closing the window ends the program with 0.
set -euo pipefail

if [ -z "${BD_E2E_IN_X:-}" ]; then
  exec env BD_E2E_IN_X=1 xvfb-run -a bash "$0" "$@"
fi

bin="${BD_E2E_BIN:?}"
work="$(mktemp -d)"
app_pid=""
cleanup() {
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then kill "$app_pid"; fi
  rm -rf "$work"
}
trap cleanup EXIT
log="$work/app.log"

fail() {
  echo "FAIL: $*"
  echo "--- app output ---"
  cat "$log" || true
  echo "--- app errors ---"
  cat "$work/app.err" || true
  exit 1
}

# Waits until the app's output has a line matching the pattern.
wait_for() {
  for _ in $(seq 200); do
    grep -qx -- "$1" "$log" && return 0
    sleep 0.05
  done
  fail "no line '$1'"
}

count() { grep -cx -- "$1" "$log" || true; }

"$bin/e2e_window_keys_app" >"$log" 2>"$work/app.err" &
app_pid=$!

wid="$(timeout 20 xdotool search --sync --name '^DazuzGame$' | head -n1)" || fail "no window"
wait_for "ready 640x480 DazuzGame"
geometry="$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p')"
[ "$geometry" = "640x480" ] || fail "window is $geometry"
xdotool windowfocus --sync "$wid"

# A press and release.
xdotool key a
wait_for "released a"
[ "$(count 'pressed a')" = 1 ] || fail "a not pressed exactly once"
# (Whether a quick stroke is ever seen held depends on whether both its
# events land in one frame; the held key below checks down and up.)

# A held key: auto-repeat gives no further presses.
xdotool keydown b
wait_for "down b"
sleep 1
xdotool keyup b
wait_for "released b"
wait_for "up b"
[ "$(count 'repeat b')" -ge 1 ] || fail "no auto-repeat while b was held"
[ "$(count 'pressed b')" = 1 ] || fail "b not pressed exactly once"

# Typed text rides on the key-downs.
xdotool type --delay 60 'hi'
wait_for "text h"
wait_for "text i"
# Return carries its carriage return, as the text box expects.
xdotool key Return
wait_for "text <CR>"

# Closing the window as a user would ends the program with status 0.
"$bin/e2e_close_window" "$wid"
status=0
timeout 20 tail --pid="$app_pid" -f /dev/null || fail "app did not end"
wait "$app_pid" || status=$?
app_pid=""
[ "$status" = 0 ] || fail "exit status $status"
grep -qx timeout "$log" && fail "app timed out"
echo "PASS"
