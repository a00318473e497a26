# The real game for the end-to-end scripts, sourced after lib.sh: beside the
# real sound pack, with a temporary HOME whose save file holds 30 coins and
# an empty name, and the loopback server answering the update check with the
# message of the day "Hello".
speech="$work/speech.log"
sounds="$work/sounds.log"
dump_files=("$speech" "$sounds")
main_menu="Welcome! Arrows move in this menu. Page up or page down raise or lower the music, return activates the selected option. start game"
welcome="Welcome to Brisvane Dorrelay! If you haven't read the manual yet, I would strongly recommend you do. The main objective of the game is to avoid hazards(holes on the ground), moving blades, and other barriers. There is also a tutorial you can check out to get you started with the game"

bash "${BD_SOURCE_DIR:?}/assets/build-sounds" "${BD_BUILD_DIR:?}" >"$work/build-sounds.log" 2>&1 ||
  fail "the sound pack could not be built: $(cat "$work/build-sounds.log")"
mkdir "$work/game" "$work/home"
ln -s "$BD_BUILD_DIR/sounds.dat" "$work/game/sounds.dat"
export HOME="$work/home"
"$bin/e2e_game_setup_app" save 30

# The server serves until the script ends (its input closes with it).
coproc server { "$bin/e2e_game_setup_app" serve "12||1.63||Hello"; }
read -r server_url <&"${server[0]}"

# Gives the game's own window (640x480) the keyboard; sets wid. It is found
# among the root's children by its class and size, as xwininfo lists them:
# once the toolkit of the boxes has started in the program, xdotool no longer
# reads the window's title.
focus_game_window() {
  local deadline=$((SECONDS + 60)) found
  while [ "$SECONDS" -lt "$deadline" ]; do
    found="$(xwininfo -root -children 2>/dev/null |
      awk '/\("brisvane-dorrelay" / && / 640x480\+/ { print $1; exit }')"
    if [ -n "$found" ]; then
      wid=$((found))
      timeout 20 xdotool windowfocus --sync "$wid" || fail "could not give the game's window the keyboard"
      return 0
    fi
    sleep 0.1
  done
  fail "no game window among: $(xwininfo -root -children 2>&1)"
}

# Starts the game in its folder and gives its window the keyboard.
start_game() {
  (cd "$work/game" && BRISVANE_SERVER_URL="$server_url" BRISVANE_SPEECH_LOG="$speech" \
    BRISVANE_SOUND_LOG="$sounds" exec "$BD_BUILD_DIR/src/brisvane-dorrelay") >"$log" 2>"$work/app.err" &
  app_pid=$!
  focus_game_window
}

# The message of the day after the logo, closed; the name typed into the box;
# then the welcome is spoken (and waits for Enter).
through_name_prompt() {
  wait_for_in "$speech" Hello
  xdotool key Return
  focus_window Name
  sleep 0.3
  xdotool type --delay 20 "$1"
  xdotool key Return
  focus_game_window
  wait_for_in "$speech" "$welcome"
}

# The welcome closed, then the main menu.
to_main_menu() {
  press Return "$speech" "$main_menu"
}

# Waits until the sound log has a line for that sound (N of them when N is given).
wait_for_sound() {
  local name=$1 n=${2:-1} deadline=$((SECONDS + 60))
  until [ "$(cut -f1 "$sounds" 2>/dev/null | xargs -r -n1 basename | grep -cxF -- "$name")" -ge "$n" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "no sound '$name' (x$n)"
    sleep 0.05
  done
}

# The ending was quiet: no error log.
expect_no_error_log() {
  [ ! -e "$HOME/Documents/bd_errors.log" ] || fail "an error was logged: $(cat "$HOME/Documents/bd_errors.log")"
}
