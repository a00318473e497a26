#!/usr/bin/env bash
# A start without the server after a start that showed the message of the
# day: nothing comes in the message's place (no cue, no empty dialog), the
# main menu follows the logo, and the remembered message stays as it was.
. "$(dirname "$0")/helpers/lib.sh" "$@"
. "$(dirname "$0")/helpers/game.sh"

start_game
through_name_prompt Ada
to_main_menu
xdotool key Escape
expect_clean_exit
[ "$("$bin/e2e_game_setup_app" motd)" = "motd:[Hello]" ] || fail "remembered: $("$bin/e2e_game_setup_app" motd)"

: >"$speech"
: >"$sounds"
server_url="$("$bin/e2e_game_setup_app" refused)"
start_game
wait_for_in "$speech" "$main_menu"
xdotool key Escape
expect_clean_exit
expect_no_error_log

[ "$(head -n1 "$speech")" = "$main_menu" ] || fail "said before the main menu: $(head -n1 "$speech")"
heard="$(cut -f1 "$sounds" | xargs -r -n1 basename | tr '\n' ' ')"
[[ "$heard" == "logo.ogg "* ]] || fail "the second start began with: $heard"
[[ " $heard" != *" newmotd.ogg "* && " $heard" != *" dlg.ogg "* ]] || fail "a message was shown: $heard"
[ "$("$bin/e2e_game_setup_app" motd)" = "motd:[Hello]" ] || fail "remembered: $("$bin/e2e_game_setup_app" motd)"
echo PASS
