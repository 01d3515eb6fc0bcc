# A private sound server for the benchmarks, as users have one: PulseAudio
# (or, with SERVER=pipewire, PipeWire and its PulseAudio service) playing into
# a null sink "out". Source it after lib.sh; start_sound_server exports
# PULSE_SERVER so every player started after it plays there.
sound_pids=()

start_sound_server() {
  local kind=${SERVER:-pulseaudio}
  local run="$dir/sound-run" home="$dir/sound-home"
  mkdir -p "$run/pulse" "$home"
  chmod 700 "$run"
  printf 'autospawn = no\n' > "$dir/client.conf"
  export PULSE_CLIENTCONFIG="$dir/client.conf"
  export PULSE_SERVER="unix:$run/pulse/native"
  case "$kind" in
    pulseaudio)
      for p in pulseaudio pactl parec; do command -v "$p" >/dev/null || { echo "FAIL: missing $p (make deps)"; exit 1; }; done
      setsid env -u PULSE_SERVER XDG_RUNTIME_DIR="$run" HOME="$home" pulseaudio -n --daemonize=no \
        --exit-idle-time=-1 --use-pid-file=no \
        -L "module-native-protocol-unix auth-anonymous=1 socket=$run/pulse/native" \
        -L "module-null-sink sink_name=out" > "$dir/sound.log" 2>&1 &
      sound_pids+=($!) ;;
    pipewire)
      for p in pipewire pipewire-pulse wireplumber dbus-run-session pactl parec; do command -v "$p" >/dev/null || { echo "FAIL: missing $p (make deps)"; exit 1; }; done
      setsid env -u PULSE_SERVER -u DBUS_SESSION_BUS_ADDRESS -u DISPLAY XDG_RUNTIME_DIR="$run" HOME="$home" \
        dbus-run-session -- sh -c 'pipewire & sleep 0.3; wireplumber & pipewire-pulse & wait' \
        > "$dir/sound.log" 2>&1 &
      sound_pids+=($!) ;;
    *) echo "FAIL: SERVER is pulseaudio or pipewire"; exit 1 ;;
  esac
  for _ in $(seq 150); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl info >/dev/null 2>&1 || { echo "FAIL: the sound server did not start"; cat "$dir/sound.log"; exit 1; }
  if [ "$kind" = pipewire ]; then
    pactl load-module module-null-sink sink_name=out >/dev/null
    for _ in $(seq 50); do pactl list sinks short | grep -q "	out	" && break; sleep 0.1; done
    pactl set-default-sink out
  fi
}

stop_sound_server() {
  for p in "${sound_pids[@]}"; do kill -KILL -- -"$p" 2>/dev/null || kill -KILL "$p" 2>/dev/null || true; done
  sound_pids=()
}

# ticks PID: user+sys clock ticks of a process so far.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# thread_ticks PID: "name ticks" for each of its threads.
thread_ticks() {
  local t
  for t in /proc/"$1"/task/*; do
    printf '%s %s\n' "$(tr ' ' '_' < "$t/comm")" "$(awk '{print $14 + $15}' "$t/stat")"
  done
}

# monitor_rms SECONDS: the RMS of what the null sink plays over the next seconds.
monitor_rms() {
  timeout "$1" parec -d out.monitor --file-format=wav "$dir/mon.wav" 2>/dev/null || true
  sox "$dir/mon.wav" -n stat 2>&1 | awk '/RMS +amplitude/ {print $3}'
}
