#!/usr/bin/env bash
# What playback speed costs: CPU (user+sys) of the audio player playing a 60 s
# mp3 with the band event, at 1.0x and at 1.5x, beside gst-play-1.0 at the same
# speeds (its '+' key raises the speed by 0.1) and, when BEFORE names a driver
# built without the speed feature, that driver at 1.0x.
# Usage: [BEFORE=old/gst_player_driver] [RUNS=3] bench/speed.sh [build-dir]
set -euo pipefail
build=${1:-build}
driver="$build/bench/gst_player_driver"
runs=${RUNS:-3}
before=${BEFORE:-}
[ -x "$driver" ] || { echo "speed: $driver not built"; exit 1; }
. "$(dirname "$0")/lib.sh"
make_long_recording

# gst-play-1.0 at a speed: N presses of '+' on its terminal once it has started.
gstplay_at() {
  local keys="$dir/keys.$1.$BASHPID"
  rm -f "$keys"; mkfifo "$keys"
  script -q -e -c "gst-play-1.0 --audiosink='fakesink sync=true' $dir/long.mp3" /dev/null \
    < "$keys" > /dev/null &
  local pid=$!
  exec 7>"$keys"
  sleep 0.5
  for _ in $(seq "$1"); do printf '+' >&7; sleep 0.1; done
  wait "$pid"
  exec 7>&-
}
export -f gstplay_at
export dir

printf "%-6s %9s %9s %9s %9s %9s\n" run "1.0x" "before" "gst 1.0x" "1.5x" "gst 1.5x"
for i in $(seq 1 "$runs"); do
  # Side by side: each is timed on its own CPU use.
  cpu now "$driver" play "$dir/long.mp3" > "$dir/now.$i" &
  echo - > "$dir/before.$i"
  [ -n "$before" ] && cpu before "$before" play "$dir/long.mp3" > "$dir/before.$i" &
  cpu gst10 bash -c "gstplay_at 0" > "$dir/gst10.$i" &
  cpu fast "$driver" play-at 1.5 "$dir/long.mp3" > "$dir/fast.$i" &
  cpu gst15 bash -c "gstplay_at 5" > "$dir/gst15.$i" &
  wait
  a=$(cat "$dir/now.$i"); b=$(cat "$dir/before.$i"); g=$(cat "$dir/gst10.$i")
  f=$(cat "$dir/fast.$i"); h=$(cat "$dir/gst15.$i")
  printf "%-6s %9s %9s %9s %9s %9s\n" "$i" "$a" "$b" "$g" "$f" "$h"
  echo "$a $b $g $f $h" >> "$dir/all"
done
# On a shared machine the least CPU a program took is the best estimate of its cost.
awk '{ for (k = 1; k <= 5; k++) if ($k != "-" && (NR == 1 || $k < m[k])) m[k] = $k }
     END { printf "%-6s", "least"; for (k = 1; k <= 5; k++) printf " %9s", (k in m ? m[k] : "-")
           printf "\n1.0x against before: %s   1.5x against gst-play at 1.5x: %.2fx\n",
             (2 in m ? sprintf("%.2fx", m[1] / m[2]) : "-"), m[4] / m[5] }' "$dir/all"
echo "(targets: 1.0x costs no more than before; 1.5x in line with gst-play at 1.5x)"
