#!/usr/bin/env bash
# The real SDL windowing adapter under Xvfb: real key strokes reach the
# engine frame by frame, and closing the window ends the program with 0.
. "$(dirname "$0")/helpers/lib.sh" "$@"

"$bin/e2e_window_keys_app" >"$log" 2>"$work/app.err" &
app_pid=$!

focus_window DazuzGame
wait_for "ready 640x480 DazuzGame"
geometry="$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p')"
[ "$geometry" = "640x480" ] || fail "window is $geometry"

# A press and release.
xdotool key a
wait_for "released a"
[ "$(count 'pressed a')" = 1 ] || fail "a not pressed exactly once"
# (Whether a quick stroke is ever seen held depends on whether both its
# events land in one frame; the held key below checks down and up.)

# A held key: auto-repeat gives no further presses.
hold_until b "$log" "repeat b"
wait_for "released b"
wait_for "up b"
[ "$(count 'pressed b')" = 1 ] || fail "b not pressed exactly once"
# The key log holds each key-down once, its repeats left out, and each key-up.
[ "$(grep -Exc 'down A|up A|down B|up B' "$BRISVANE_KEY_LOG")" = 4 ] ||
  fail "key log: $(cat "$BRISVANE_KEY_LOG")"

# Typed text rides on the key-downs.
xdotool type --delay 60 'hi'
wait_for "text h"
wait_for "text i"
# Return carries its carriage return, as the text box expects.
xdotool key Return
wait_for "text <CR>"

# Closing the window as a user would ends the program with status 0.
"$bin/e2e_close_window" "$wid"
expect_clean_exit
grep -qx timeout "$log" && fail "app timed out"
echo "PASS"
