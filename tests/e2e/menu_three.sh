#!/usr/bin/env bash
# The spoken menu in the real SDL window under Xvfb: real key strokes move
# the focus (Down, Down) and choose (Return); the speech log shows what was
# said, the sound log what was played, and the program reports the entry.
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
sounds="$work/sounds.log"

fail() {
  echo "FAIL: $*"
  for f in "$log" "$work/app.err" "$speech" "$sounds"; do
    echo "--- $(basename "$f") ---"
    cat "$f" || true
  done
  exit 1
}

BRISVANE_SPEECH_LOG="$speech" BRISVANE_SOUND_LOG="$sounds" \
  "$bin/e2e_menu_three_app" "$work" >"$log" 2>"$work/app.err" &
app_pid=$!
wid="$(timeout 20 xdotool search --sync --name '^menu test$' | head -n1)" || fail "no window"
for _ in $(seq 200); do grep -qx ready "$log" && break; sleep 0.05; done
grep -qx ready "$log" || fail "the menu did not start"
xdotool windowfocus --sync "$wid"
sleep 0.2

# Down is read under key repeat: hold it for a few turns, well under the
# 500 ms before it would repeat.
for _ in 1 2; do
  xdotool keydown Down
  sleep 0.1
  xdotool keyup Down
  sleep 0.1
done
xdotool key Return

timeout 20 tail --pid="$app_pid" -f /dev/null || fail "the program did not end"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" = 0 ] || fail "exit status $status"
grep -qx 'chose banana' "$log" || fail "the program did not report banana"
expected="$(printf '%s\n' 'Choose a fruit' Apple Banana)"
[ "$(cat "$speech")" = "$expected" ] || fail "speech log differs from: $expected"
heard="$(cut -f1 "$sounds" | xargs -n1 basename | tr '\n' ' ')"
[ "$heard" = "click.wav click.wav enter.wav " ] || fail "sounds played: $heard"
echo PASS
