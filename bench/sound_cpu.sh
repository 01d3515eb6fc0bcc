#!/usr/bin/env bash
# What playing costs as a user plays: the bar (the real program on a private
# X display with its window manager, every display live, the office beside it)
# playing the demo recording through a private sound server, beside
# gst-play-1.0 and Parlatype (a transcription player, installed here when
# missing) on the same display and server. Each plays PLAYED seconds (60); CPU
# (user+sys) of each player's own process, least of RUNS (3) alternated runs,
# with the bar's threads and the sound heard in the null sink's monitor.
#   bench/sound_cpu.sh [build-dir]      SERVER=pipewire for PipeWire's service
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-build}")
runs=${RUNS:-3}
# The program measured: the build's bar unless BAR names another.
bar=${BAR:-$build/src/verbalux}
played=${PLAYED:-60}
if ! command -v parlatype >/dev/null; then
  echo "installing parlatype for the comparison"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends parlatype >/dev/null
fi
if [ -z "${VERBALUX_BENCH_DESKTOP:-}" ]; then
  exec env VERBALUX_BENCH_DESKTOP=1 bash "$here/../tests/desktop/with_desktop.sh" \
    --need parlatype --need gdbus --need gst-play-1.0 --need parec --need sox \
    bash "$0" "$build"
fi
. "$here/lib.sh"
. "$here/lib_sound.sh"
. "$here/../tests/desktop/find_windows.sh"
bash "$here/../scripts/demo.sh" "$build" >/dev/null
demo=$(realpath "$here/../demo")
start_sound_server
trap 'stop_sound_server; rm -rf "$dir"' EXIT
tck=$(getconf CLK_TCK)
export XDG_CONFIG_HOME="$dir/config" XDG_CACHE_HOME="$dir/cache"

# measure NAME PID: CPU seconds of PID over the next $played s (and the sound heard).
measure() {
  local name=$1 pid=$2
  thread_ticks "$pid" > "$dir/threads.before"
  local t0; t0=$(ticks "$pid")
  ( sleep $((played / 2)); monitor_rms 5 > "$dir/rms.$name" ) &
  local listener=$!
  sleep "$played"
  wait "$listener"
  local t1; t1=$(ticks "$pid")
  thread_ticks "$pid" > "$dir/threads.after"
  awk -v a="$t0" -v b="$t1" -v t="$tck" 'BEGIN { printf "%.2f", (b - a) / t }' > "$dir/cpu.$name"
}

run_bar() {
  "$bar" "$demo/seduta.mp3" > "$dir/bar.log" 2>&1 &
  local pid=$!
  for _ in $(seq 300); do [ "$(find_windows --onlyvisible --name 'Scaletta Interventi' | wc -l)" -ge 1 ] && break; sleep 0.1; done
  sleep 8 # the office settles
  xdotool key ctrl+alt+p
  sleep 2
  measure bar "$pid"
  awk 'NR == FNR { before[$1] += $2; next } { after[$1] += $2 }
       END { for (n in after) printf "%s %.2f\n", n, (after[n] - before[n]) / '"$tck"' }' \
    "$dir/threads.before" "$dir/threads.after" | sort -k2 -nr > "$dir/bar.threads.$1"
  kill -TERM "$pid"; wait "$pid" 2>/dev/null || true
}

run_gstplay() {
  gst-play-1.0 --no-interactive "$demo/seduta.mp3" > /dev/null 2>&1 &
  local pid=$!
  sleep 2
  measure gstplay "$pid"
  kill "$pid"; wait "$pid" 2>/dev/null || true
}

run_parlatype() {
  dbus-run-session -- bash -c '
    parlatype > /dev/null 2>&1 &
    pid=$!
    call() { gdbus call --session --dest org.mpris.MediaPlayer2.parlatype \
      --object-path /org/mpris/MediaPlayer2 --method "org.mpris.MediaPlayer2.Player.$@" > /dev/null 2>&1; }
    # The player answers once its MPRIS object is there.
    for _ in $(seq 100); do call OpenUri "file://'"$demo"'/seduta.mp3" && break; sleep 0.2; done
    sleep 1
    call Play
    echo "$pid" > "'"$dir"'/parlatype.pid"
    sleep $(('"$played"' + 4))
    kill "$pid"
  ' &
  local session=$!
  for _ in $(seq 100); do [ -s "$dir/parlatype.pid" ] && break; sleep 0.1; done
  sleep 2
  measure parlatype "$(cat "$dir/parlatype.pid")"
  wait "$session" 2>/dev/null || true
  rm -f "$dir/parlatype.pid"
}

echo "CPU seconds (user+sys) for ${played} s of the demo through ${SERVER:-pulseaudio}, on a visible desktop"
printf "%-6s %8s %8s %10s %12s %12s   %s\n" run bar gst-play parlatype bar/parlatype bar/gst-play "heard (RMS bar, gst-play, parlatype)"
for i in $(seq 1 "$runs"); do
  run_bar "$i"; run_gstplay; run_parlatype
  b=$(cat "$dir/cpu.bar"); g=$(cat "$dir/cpu.gstplay"); p=$(cat "$dir/cpu.parlatype")
  echo "$b $g $p" >> "$dir/all"
  printf "%-6s %8s %8s %10s %11.2fx %11.2fx   %s %s %s\n" "$i" "$b" "$g" "$p" \
    "$(awk -v b="$b" -v p="$p" 'BEGIN{print b / p}')" "$(awk -v b="$b" -v g="$g" 'BEGIN{print b / g}')" \
    "$(cat "$dir/rms.bar")" "$(cat "$dir/rms.gstplay")" "$(cat "$dir/rms.parlatype")"
done
# On a shared machine the least CPU a program took is the best estimate of its cost.
read -r b g p < <(awk 'NR == 1 || $1 < b { b = $1 } NR == 1 || $2 < g { g = $2 } NR == 1 || $3 < p { p = $3 }
                       END { print b, g, p }' "$dir/all")
printf "%-6s %8.2f %8.2f %10.2f %11.2fx %11.2fx\n" least "$b" "$g" "$p" \
  "$(awk -v b="$b" -v p="$p" 'BEGIN{print b / p}')" "$(awk -v b="$b" -v g="$g" 'BEGIN{print b / g}')"
echo "(targets: bar below parlatype, at most 1.1x gst-play)"
best=$(awk '{print NR, $1}' "$dir/all" | sort -k2 -n | head -1 | cut -d' ' -f1)
echo "the bar's threads in its least run (CPU s):"
head -8 "$dir/bar.threads.$best" | sed 's/^/  /'
