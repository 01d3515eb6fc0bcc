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
. "$(dirname "$0")/lib.sh"
make_long_recording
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
