#!/usr/bin/env bash
# The real program's window closed in the middle of a run: the game ends with
# status 0 and no error log, and nothing was saved on the way.
. "$(dirname "$0")/helpers/lib.sh" "$@"
. "$(dirname "$0")/helpers/game.sh"

start_game
through_name_prompt Ada
to_main_menu
press Return "$speech" "go!"
sleep 1
"$bin/e2e_close_window" "$wid"

expect_clean_exit
expect_no_error_log
[ "$("$bin/e2e_game_setup_app" show)" = "$(printf 'name:[]\ncoins:30')" ] || fail "the save file changed"
echo PASS
