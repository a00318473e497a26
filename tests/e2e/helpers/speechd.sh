# A private speech-dispatcher for end-to-end tests and benchmarks: its own
# runtime folder, configuration, socket and logs, speaking with its espeak-ng
# module into a private PulseAudio null sink, so nothing is heard and the
# desktop's daemon (if any) is never touched. Set speechd_dir to a folder it
# may fill before sourcing this, then: speechd_start_audio, speechd_start
# NAME, ...; speechd_stop at the end ends every process it started. Every
# wait has a deadline, so a machine too slow for them fails instead of hanging.

speechd_module=/usr/lib/speech-dispatcher-modules/sd_espeak-ng
speechd_socket="$speechd_dir/speechd.sock"
speechd_pid=""
speechd_log=""
pulse_pid=""
# The daemons' environment, without the X display (nothing to show, and no
# D-Bus launched on it). Run them as `env ... PROGRAM &` (no function in
# between), so that $! is the program itself.
speechd_env=(-u DISPLAY HOME="$speechd_dir/home" XDG_RUNTIME_DIR="$speechd_dir/run"
  PULSE_SERVER="unix:$speechd_dir/pulse.sock")

# True when this machine can run the daemon with its espeak-ng module.
speechd_available() {
  command -v speech-dispatcher >/dev/null && command -v pulseaudio >/dev/null &&
    command -v pactl >/dev/null && command -v python3 >/dev/null && [ -x "$speechd_module" ]
}

# Runs the command (a test) until it succeeds or SECONDS seconds have passed.
speechd_until() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# Starts PulseAudio with only a null sink; false when it does not come up.
speechd_start_audio() {
  mkdir -p "$speechd_dir/home" "$speechd_dir/run"
  chmod 700 "$speechd_dir/run"
  env "${speechd_env[@]}" pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    --disable-shm=yes -L "module-null-sink sink_name=silent" \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$speechd_dir/pulse.sock" \
    >"$speechd_dir/pulse.log" 2>&1 &
  pulse_pid=$!
  speechd_until 60 env "${speechd_env[@]}" timeout 10 pactl info >/dev/null 2>&1
}

# True when a daemon answers on the socket within a second.
speechd_answers() {
  python3 - "$speechd_socket" <<'PY'
import socket, sys
s = socket.socket(socket.AF_UNIX)
s.settimeout(1)
try:
    s.connect(sys.argv[1])
    s.sendall(b"QUIT\r\n")
    ok = s.recv(64).startswith(b"231")
except OSError:
    ok = False
sys.exit(0 if ok else 1)
PY
}

# Starts a daemon that logs (at the most detailed level) into the folder
# $speechd_dir/NAME and waits until it answers; sets speechd_pid and speechd_log.
speechd_start() {
  local name=$1
  mkdir -p "$speechd_dir/conf/modules" "$speechd_dir/$name"
  cat >"$speechd_dir/conf/speechd.conf" <<'CONF'
AudioOutputMethod "pulse"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
CONF
  : >"$speechd_dir/conf/modules/espeak-ng.conf"
  env "${speechd_env[@]}" speech-dispatcher -s -t 0 -l 5 -C "$speechd_dir/conf" -S "$speechd_socket" \
    -P "$speechd_dir/$name/pid" -L "$speechd_dir/$name" >"$speechd_dir/$name/out.log" 2>&1 &
  speechd_pid=$!
  speechd_log="$speechd_dir/$name/speech-dispatcher.log"
  speechd_until 90 speechd_answers_or_died && speechd_answers
}
speechd_answers_or_died() { ! kill -0 "$speechd_pid" 2>/dev/null || speechd_answers; }

# Kills the daemon at once, as a crash would.
speechd_kill() {
  kill -KILL "$speechd_pid"
  wait "$speechd_pid" 2>/dev/null || true
  speechd_pid=""
}

# Waits until the daemon's log has at least N (default 1) lines matching the
# extended regular expression; false after 60 s.
speechd_log_has() { [ "$(grep -cE -- "$1" "$speechd_log" 2>/dev/null || true)" -ge "${2:-1}" ]; }
speechd_wait_log() { speechd_until 60 speechd_log_has "$@"; }

# Ends a process started here: asked first, killed after ten seconds.
speechd_end() {
  local pid=$1
  kill -CONT "$pid" 2>/dev/null || true
  kill "$pid" 2>/dev/null || true
  speechd_until 10 eval "! kill -0 $pid 2>/dev/null" || kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

speechd_stop() {
  if [ -n "$speechd_pid" ]; then speechd_end "$speechd_pid"; fi
  if [ -n "$pulse_pid" ]; then speechd_end "$pulse_pid"; fi
  speechd_pid=""
  pulse_pid=""
}
