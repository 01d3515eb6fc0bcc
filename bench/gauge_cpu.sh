#!/usr/bin/env bash
# What the sound gauge costs the bar: CPU (user+sys) of the bar playing a 60 s
# mp3 through the real engine with the spectrum drawn 40 times a second, the
# same with only the position clock, and gst-play-1.0 on the same file, side
# by side. Usage: bench/gauge_cpu.sh [build-dir]   (RUNS=3 for more runs)
set -euo pipefail
build=${1:-build}
driver="$build/bench/bar_driver"
runs=${RUNS:-1}
[ -x "$driver" ] || { echo "gauge_cpu: $driver not built"; exit 1; }
export JACK_NO_START_SERVER=1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
sox -n -r 44100 -c 2 -b 16 "$dir/src.wav" synth 60 pinknoise tremolo 3 60 vol 0.5
ffmpeg -nostdin -loglevel error -y -i "$dir/src.wav" -c:a libmp3lame -b:a 128k "$dir/long.mp3"
cpu() { /usr/bin/time -f "%U %S" -o "$dir/t.$1" "${@:2}" >/dev/null 2>&1 || true
        awk '{printf "%.2f", $1 + $2}' "$dir/t.$1"; }
printf "%-4s %10s %10s %10s %14s\n" run gauge no-gauge gst-play "gauge costs"
for i in $(seq 1 "$runs"); do
  cpu g "$driver" gauge "$dir/long.mp3" > "$dir/g" &
  cpu n "$driver" no-gauge "$dir/long.mp3" > "$dir/n" &
  cpu p gst-play-1.0 --no-interactive --audiosink="fakesink sync=true" "$dir/long.mp3" > "$dir/p" &
  wait
  g=$(cat "$dir/g"); n=$(cat "$dir/n"); p=$(cat "$dir/p")
  printf "%-4s %10s %10s %10s %13s%%\n" "$i" "$g" "$n" "$p" \
    "$(awk -v g="$g" -v n="$n" 'BEGIN{printf "%.2f", (g - n) / 60 * 100}')"
done
echo "(gauge costs: extra CPU of one core while playing; target < 1 %)"
