# Shared by the end-to-end scripts: run under Xvfb, a work folder, the app's
# logs dumped on failure, and waits for output lines, windows and the exit.
# Source it first thing: . "$(dirname "$0")/helpers/lib.sh" "$@"
set -euo pipefail

if [ -z "${BD_E2E_IN_X:-}" ]; then
  exec env BD_E2E_IN_X=1 xvfb-run -a bash "$0" "$@"
fi

bin="${BD_E2E_BIN:?}"
work="$(mktemp -d)"
app_pid=""
log="$work/app.log"
# The keys the program was handed, one "down <key>" or "up <key>" a line:
# a press waits on it (see press.c).
export BRISVANE_KEY_LOG="$work/keys.log"
# Further files to show when a test fails (speech log, sound log, ...).
dump_files=()

cleanup() {
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then kill "$app_pid"; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  for f in "$log" "$work/app.err" "$BRISVANE_KEY_LOG" "${dump_files[@]}"; do
    echo "--- $(basename "$f") ---"
    cat "$f" || true
  done
  exit 1
}

# Waits until the file has at least N lines (default 1) that are exactly the
# text; fails after a minute of wall time, however slowly each look goes.
wait_for_in() {
  local file=$1 text=$2 n=${3:-1} deadline=$((SECONDS + 60))
  until [ "$(grep -cxF -- "$text" "$file" 2>/dev/null || true)" -ge "$n" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "no line '$text' (x$n) in $(basename "$file")"
    sleep 0.02
  done
}

# Waits until the app's output has a line that is exactly the text.
wait_for() { wait_for_in "$log" "$1"; }

count() { grep -cxF -- "$1" "$log" || true; }

# One press of a key that lasts until the file (usually the speech log) has
# the line the press must bring, the Nth such line when N is given; the key
# comes up at once then, long before a held key would repeat.
press() {
  "$bin/e2e_press" "$1" "$2" "$3" "${4:-1}" || fail "no line '$3' (x${4:-1}) in $(basename "$2") after $1"
}

# Holds a key down, letting it repeat, until the file has N lines that are
# exactly the text: the hold lasts as long as the program needs, not a set time.
hold_until() { press "$@"; }

# Waits for the window with exactly that title and gives it the keyboard; sets wid.
focus_window() {
  wid="$(timeout 60 xdotool search --sync --onlyvisible --name "^$1\$" | head -n1)" || fail "no window '$1'"
  [ -n "$wid" ] || fail "no window '$1'"
  timeout 20 xdotool windowfocus --sync "$wid" || fail "could not give '$1' the keyboard"
}

# Waits for the app to end and checks it ended with status 0.
expect_clean_exit() {
  timeout 60 tail --pid="$app_pid" -f /dev/null || fail "the app did not end"
  local status=0
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" = 0 ] || fail "exit status $status"
}
