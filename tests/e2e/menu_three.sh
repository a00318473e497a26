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
wait_for_in "$speech" 'Choose a fruit'

press Down "$speech" Apple
press Down "$speech" Banana
xdotool key Return

expect_clean_exit
grep -qx 'chose banana' "$log" || fail "the program did not report banana"
expected="$(printf '%s\n' 'Choose a fruit' Apple Banana)"
[ "$(cat "$speech")" = "$expected" ] || fail "speech log differs from: $expected"
heard="$(cut -f1 "$sounds" | xargs -n1 basename | tr '\n' ' ')"
[ "$heard" = "click.wav click.wav enter.wav " ] || fail "sounds played: $heard"
echo PASS
