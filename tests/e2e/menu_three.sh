#!/usr/bin/env bash
# The spoken menu in the real SDL window under Xvfb: real key strokes move
# the focus (Down, Down) and choose (Return); the speech log shows what was
# said, the sound log what was played, and the program reports the entry.
. "$(dirname "$0")/helpers/lib.sh" "$@"
speech="$work/speech.log"
sounds="$work/sounds.log"
dump_files=("$speech" "$sounds")

BRISVANE_SPEECH_LOG="$speech" BRISVANE_SOUND_LOG="$sounds" \
  "$bin/e2e_menu_three_app" "$work" >"$log" 2>"$work/app.err" &
app_pid=$!
focus_window "menu test"
wait_for ready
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

expect_clean_exit
grep -qx 'chose banana' "$log" || fail "the program did not report banana"
expected="$(printf '%s\n' 'Choose a fruit' Apple Banana)"
[ "$(cat "$speech")" = "$expected" ] || fail "speech log differs from: $expected"
heard="$(cut -f1 "$sounds" | xargs -n1 basename | tr '\n' ' ')"
[ "$heard" = "click.wav click.wav enter.wav " ] || fail "sounds played: $heard"
echo PASS
