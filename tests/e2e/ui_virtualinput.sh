#!/usr/bin/env bash
# The text-entry prompt on the real SDL window under Xvfb: real key strokes
# are typed, erased and spoken, and Return hands back the text.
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
speech="$work/speech.log"

fail() {
  echo "FAIL: $*"
  echo "--- app output ---"
  cat "$log" || true
  echo "--- app errors ---"
  cat "$work/app.err" || true
  echo "--- speech log ---"
  cat "$speech" || true
  exit 1
}

# Starts the app (arguments passed on) and waits for its window to have the keyboard.
start() {
  : >"$speech"
  BRISVANE_SPEECH_LOG="$speech" "$bin/e2e_ui_virtualinput_app" "$@" >"$log" 2>"$work/app.err" &
  app_pid=$!
  wid="$(timeout 20 xdotool search --sync --name '^ui prompt$' | head -n1)" || fail "no window"
  for _ in $(seq 200); do grep -qx ready "$log" && break; sleep 0.05; done
  xdotool windowfocus --sync "$wid"
}

finish() {
  timeout 20 tail --pid="$app_pid" -f /dev/null || fail "app did not end"
  status=0
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" = 0 ] || fail "exit status $status"
}

start

xdotool type --delay 80 'hellp'
xdotool key --delay 80 BackSpace
xdotool type --delay 80 'o'
xdotool key Return

finish
grep -qx 'result hello' "$log" || fail "the prompt did not return hello"
expected="$(printf '%s\n' 'Type a word' h e l l p p o)"
[ "$(cat "$speech")" = "$expected" ] || fail "speech log differs from: $expected"
# A held key repeats through the event queue, text and all.
start repeat
xdotool keydown a
sleep 1
xdotool keyup a
xdotool key Return
finish
typed="$(sed -n 's/^result //p' "$log")"
[[ "$typed" =~ ^a+$ ]] || fail "held a gave '$typed'"
[ "${#typed}" -ge 4 ] || fail "held a for a second gave only ${#typed} letters"
echo "PASS (a held for a second typed ${#typed} letters)"
