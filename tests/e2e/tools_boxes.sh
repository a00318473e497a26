#!/usr/bin/env bash
# The real toolkit boxes under Xvfb: typed text and Enter come back from the
# input box, Escape gives no text, Enter closes the message box.
set -euo pipefail

if [ "${1:-}" != inner ]; then
  exec xvfb-run -a bash "$0" inner
fi

app="$BD_E2E_BIN/e2e_tools_boxes_app"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT

"$app" >"$out" 2>/dev/null &
pid=$!

# Waits for a window of that title and gives it the keyboard.
window() {
  local id
  id="$(timeout 30 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1)"
  xdotool windowfocus --sync "$id"
  sleep 0.3
}

window "Name please"
xdotool type --delay 20 "Ada Lovelace"
xdotool key Return
window "Second box"
xdotool type --delay 20 "ignored"
xdotool key Escape
window "error"
xdotool key Return

status=0
timeout 30 tail --pid="$pid" -f /dev/null || true
wait "$pid" || status=$?
cat "$out"
[ "$status" -eq 0 ] || { echo "the app ended with status $status"; exit 1; }
grep -qx 'typed:\[Ada Lovelace\]' "$out"
grep -qx 'escaped:none' "$out"
grep -qx 'message closed' "$out"
grep -qx 'clipboard:\[clip ë\]' "$out"
echo "boxes: ok"
