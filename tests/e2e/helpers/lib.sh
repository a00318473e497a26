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
# Further files to show when a test fails (speech log, sound log, ...).
dump_files=()

cleanup() {
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then kill "$app_pid"; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  for f in "$log" "$work/app.err" "${dump_files[@]}"; do
    echo "--- $(basename "$f") ---"
    cat "$f" || true
  done
  exit 1
}

# Waits until the app's output has a line that is exactly the text.
wait_for() {
  for _ in $(seq 200); do
    grep -qx -- "$1" "$log" && return 0
    sleep 0.05
  done
  fail "no line '$1'"
}

count() { grep -cx -- "$1" "$log" || true; }

# Waits for the window with exactly that title and gives it the keyboard; sets wid.
focus_window() {
  wid="$(timeout 20 xdotool search --sync --name "^$1\$" | head -n1)" || fail "no window '$1'"
  xdotool windowfocus --sync "$wid"
}

# Waits for the app to end and checks it ended with status 0.
expect_clean_exit() {
  timeout 20 tail --pid="$app_pid" -f /dev/null || fail "the app did not end"
  local status=0
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" = 0 ] || fail "exit status $status"
}
