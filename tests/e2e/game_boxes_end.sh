#!/usr/bin/env bash
# The real program's first start ended at the name box, before anything is
# saved: once because the toolkit cannot start on the display (GTK is given
# a back-end it does not know), which ends the program with status 1 and one
# line naming the cause; once by SIGTERM while the box waits, which closes
# the box and ends the program with status 0. No save file either time, so
# the next start asks for the name again.
. "$(dirname "$0")/helpers/lib.sh" "$@"
. "$(dirname "$0")/helpers/game.sh"
save_folder="$HOME/.Skelvanto"

# A first start: no save file yet. The message of the day is closed.
first_start_to_name_box() {
  rm -rf "$save_folder"
  : >"$speech"
  start_game
  wait_for_in "$speech" Hello
  xdotool key Return
}

expect_unsaved() {
  [ ! -e "$save_folder/.dodero.DovevidEzezav" ] || fail "the first start saved: $("$bin/e2e_game_setup_app" show)"
  expect_no_error_log
  ! grep -qxF "$welcome" "$speech" || fail "welcomed without a name"
}

export GDK_BACKEND=nonexistent
first_start_to_name_box
timeout 60 tail --pid="$app_pid" -f /dev/null || fail "the app did not end"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" = 1 ] || fail "exit status $status, not 1"
[ "$(cat "$work/app.err")" = "brisvane-dorrelay: the message and input boxes cannot be shown: the dialog toolkit could not start on the display $DISPLAY" ] ||
  fail "not the one line naming the cause: $(cat "$work/app.err")"
expect_unsaved
unset GDK_BACKEND

first_start_to_name_box
focus_window Name
kill -TERM "$app_pid"
expect_clean_exit
[ ! -s "$work/app.err" ] || fail "said on stderr: $(cat "$work/app.err")"
expect_unsaved
echo PASS
