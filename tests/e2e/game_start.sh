#!/usr/bin/env bash
# The real program's start-up: the logo, the message of the day from the
# server, the name typed into the box, the welcome; the game ends quietly.
. "$(dirname "$0")/helpers/lib.sh" "$@"
. "$(dirname "$0")/helpers/game.sh"

start_game
through_name_prompt Ada
xdotool key Return

expect_clean_exit
expect_no_error_log
heard="$(cut -f1 "$sounds" | xargs -n1 basename | grep -E '^(logo|newmotd)\.ogg$' | tr '\n' ' ')"
[ "$heard" = "logo.ogg newmotd.ogg " ] || fail "start-up sounds: $heard"
echo PASS
