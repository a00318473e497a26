#!/usr/bin/env bash
# The real toolkit boxes under Xvfb: typed text and Enter come back from the
# input box, Escape gives no text, Enter closes the message box. The toolkit
# starts with the first box, not with the check (its libraries are not even
# loaded before), and loads no OpenGL.
. "$(dirname "$0")/helpers/lib.sh" "$@"

"$bin/e2e_tools_boxes_app" >"$log" 2>"$work/app.err" &
app_pid=$!

# Waits for a box of that title, gives it the keyboard, and lets the toolkit
# hand the keyboard on to the box's own field.
box() {
  focus_window "$1"
  sleep 0.3
}

box "Name please"
xdotool type --delay 20 "Ada Lovelace"
xdotool key Return
wait_for 'typed:[Ada Lovelace]'
box "Second box"
xdotool type --delay 20 "ignored"
xdotool key Escape
wait_for 'escaped:none'
box "error"
xdotool key Return
wait_for 'message closed'

expect_clean_exit
grep -qx 'started before the first box:no' "$log" || fail "the check started the toolkit"
grep -qx 'loaded before the first box:none' "$log" || fail "the toolkit was loaded before the first box: $(grep '^loaded' "$log")"
grep -qx 'gl:none' "$log" || fail "OpenGL was loaded: $(grep '^gl:' "$log")"
grep -qx 'clipboard:\[clip ë\]' "$log" || fail "the clipboard did not give the text back"
echo "PASS"
