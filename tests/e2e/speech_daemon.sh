#!/usr/bin/env bash
# The game's speech against a real speech-dispatcher (espeak-ng module,
# playing into a silent PulseAudio sink), started and stopped here: texts
# without interrupt queue and are spoken to their end; the daemon killed, the
# next text is spoken by espeak-ng at once and the daemon is used again once
# it is back; the daemon frozen, the fallback speaks after one time-out.
# No window is opened: no X server is needed.
export BD_E2E_IN_X=1
. "$(dirname "$0")/helpers/lib.sh" "$@"
speechd_dir="$work/speechd"
. "$(dirname "$0")/helpers/speechd.sh"
trap 'speechd_stop; cleanup' EXIT

if ! speechd_available; then
  echo "SKIP: speech-dispatcher, its espeak-ng module or PulseAudio is not installed"
  exit 77
fi
speech="$work/speech.log"
dump_files=("$speech")
speechd_start_audio || fail "PulseAudio did not start: $(cat "$speechd_dir/pulse.log")"
echo "PulseAudio is up"
speechd_start first || fail "speech-dispatcher did not start: $(tail -n 20 "$speechd_dir/first/out.log")"
echo "speech-dispatcher is up"
dump_files+=("$speechd_log")

mkfifo "$work/commands"
SPEECHD_ADDRESS="unix_socket:$speechd_socket" BRISVANE_SPEECH_LOG="$speech" \
  "$bin/e2e_speech_daemon_app" <"$work/commands" >"$log" 2>"$work/app.err" &
app_pid=$!
exec 3>"$work/commands"
wait_for ready

# Sends a command and waits until the given voice has spoken its text.
speak() {
  local command=$1 voice=$2 text=$3
  echo "$command $text" >&3
  wait_for "spoken by $voice: $text"
}

long='This first sentence takes a few seconds to say, and the next one comes while it is spoken.'
speak say speech-dispatcher "$long"
speak say speech-dispatcher 'And this one follows it.'
speechd_wait_log 'INDEX MARK: __spd_end' 2 || fail "the daemon did not finish both texts"
queued="$(grep -oE 'Queueing message \|[^|]*\|' "$speechd_log")"
[ "$queued" = "$(printf 'Queueing message |%s|\nQueueing message |%s|' "$long" 'And this one follows it.')" ] ||
  fail "the daemon was given: $queued"
! grep -qE 'Module stop!|703 STOP' "$speechd_log" || fail "the first text was stopped"

speechd_kill
speak say espeak-ng 'Spoken after the crash.'

speechd_start second || fail "speech-dispatcher did not start again"
dump_files+=("$speechd_log")
speak cut speech-dispatcher 'Back again.'
speechd_wait_log 'INDEX MARK: __spd_end' || fail "the daemon did not speak after its restart"

kill -STOP "$speechd_pid"
speak say espeak-ng 'Said while the daemon is frozen.'
speak say espeak-ng 'Still frozen.'
kill -CONT "$speechd_pid"
# Thawed, it answers the request it hung on, which tells the game it is back.
echo 'await speech-dispatcher' >&3
wait_for 'active: speech-dispatcher'
speak say speech-dispatcher 'Thawed.'
speechd_wait_log 'Queueing message \|Thawed.\|' || fail "the daemon did not get the text after thawing"
! grep -qE 'frozen' "$speechd_log" || fail "the daemon was given a text the fallback spoke"

echo quit >&3
expect_clean_exit
expected="$(printf '%s\n' "$long" 'And this one follows it.' 'Spoken after the crash.' 'Back again.' \
  'Said while the daemon is frozen.' 'Still frozen.' 'Thawed.')"
[ "$(cat "$speech")" = "$expected" ] || fail "speech log differs from: $expected"
echo PASS
