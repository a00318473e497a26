#!/usr/bin/env bash
# The real program from its start to its exit: the logo, the message of the
# day from the server, the name typed into the box, the welcome, the main
# menu; a bomb bought in the shop; a run started, a jump on the cement, the
# run left with Escape; the game left from the main menu, which saves.
. "$(dirname "$0")/helpers/lib.sh" "$@"
. "$(dirname "$0")/helpers/game.sh"
question="congratulations! You bought a bomb. Your new coin balance is 5. Anything else, Ada?"

start_game
through_name_prompt Ada
to_main_menu

press Down "$speech" "Enter the shop"
press Return "$speech" "Select an item to purchase. You currently have 30 coins. Please note: items do not save, so only buy what you plan to use!"
press Down "$speech" "bomb for 25 coins. Description: A bomb will fall from the sky when this item is activated and will knock out any live animals and will destroy objects near it such as blades"
press Return "$speech" "$question"
press Down "$speech" yes
press Down "$speech" "I'm good for now"
press Return "$speech" "moving on"
press Return "$speech" "$main_menu" 2

# "start game"
press Return "$speech" "go!"
sleep 1
xdotool key Up
wait_for_sound cementland.ogg
sleep 0.5
press Escape "$speech" "$main_menu" 3
xdotool key Escape

expect_clean_exit
expect_no_error_log
# Each log in the order of play.
said="$(grep -nxF -e "$welcome" -e "$question" -e "go!" "$speech" | cut -d: -f2- | tr '\n' '|')"
[ "$said" = "$welcome|$question|go!|" ] || fail "said in this order: $said"
heard="$(cut -f1 "$sounds" | xargs -n1 basename | grep -E '^(logo|newmotd|shopbuy|count|go|jump|cementup[0-9]|cementland)\.ogg$' |
  uniq | tr '\n' ' ')"
[[ "$heard" =~ ^"logo.ogg newmotd.ogg shopbuy.ogg count.ogg go.ogg jump.ogg cementup"[1-3]".ogg cementland.ogg "$ ]] ||
  fail "heard in this order: $heard"
# The coins left after the purchase, and one for each coin picked up in the run.
coins=$((5 + $(grep -cxF coin "$speech" || true)))
[ "$("$bin/e2e_game_setup_app" show)" = "$(printf 'name:[Ada]\ncoins:%s' "$coins")" ] ||
  fail "saved: $("$bin/e2e_game_setup_app" show)"
echo PASS
