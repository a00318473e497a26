#!/usr/bin/env bash
# The text-entry prompt on the real SDL window under Xvfb: real key strokes
# are typed, erased and spoken, and Return hands back the text.
. "$(dirname "$0")/helpers/lib.sh" "$@"
speech="$work/speech.log"
dump_files=("$speech")

# Starts the app (arguments passed on) and waits for its window to have the keyboard.
start() {
  : >"$speech"
  : >"$BRISVANE_KEY_LOG"
  BRISVANE_SPEECH_LOG="$speech" "$bin/e2e_ui_virtualinput_app" "$@" >"$log" 2>"$work/app.err" &
  app_pid=$!
  focus_window "ui prompt"
  wait_for ready
}

start

xdotool type --delay 80 'hellp'
xdotool key --delay 80 BackSpace
xdotool type --delay 80 'o'
xdotool key Return

expect_clean_exit
grep -qx 'result hello' "$log" || fail "the prompt did not return hello"
expected="$(printf '%s\n' 'Type a word' h e l l p p o)"
[ "$(cat "$speech")" = "$expected" ] || fail "speech log differs from: $expected"
# A held key repeats through the event queue, text and all.
start repeat
hold_until a "$speech" a 4
xdotool key Return
expect_clean_exit
typed="$(sed -n 's/^result //p' "$log")"
[[ "$typed" =~ ^a+$ ]] || fail "held a gave '$typed'"
[ "${#typed}" -ge 4 ] || fail "held a gave only ${#typed} letters"
echo "PASS (held a typed ${#typed} letters)"
