#!/usr/bin/env bash
# The media engine's costs: CPU (user+sys) of the audio player playing a 60 s
# mp3 with the 50-ms band event and a 2048-byte sample read per event, beside
# gst-play-1.0 and ffmpeg's decoder on the same file; open, render and seek
# latencies. Usage: bench/gst_player.sh [build-dir]   (RUNS=3 for more runs)
set -euo pipefail
build=${1:-build}
driver="$build/bench/gst_player_driver"
runs=${RUNS:-1}
[ -x "$driver" ] || { echo "gst_player: $driver not built"; exit 1; }
. "$(dirname "$0")/lib.sh"

q() { ffmpeg -nostdin -loglevel error -y "$@"; }
make_long_recording
sox "$dir/src.wav" "$dir/short.wav" trim 0 3
q -i "$dir/short.wav" -c:a libmp3lame -b:a 128k "$dir/short.mp3"
q -i "$dir/short.wav" -c:a mp2 -b:a 192k "$dir/short.mp2"
q -i "$dir/short.wav" -c:a libvorbis "$dir/short.ogg"
q -i "$dir/short.wav" -c:a wmav2 -b:a 128k "$dir/short.wma"
clip() { q -f lavfi -i testsrc=size=320x180:rate=25:duration=3 -f lavfi -i sine=frequency=440:duration=3 "$@"; }
clip -c:v mpeg4 -vtag XVID -c:a libmp3lame -f avi "$dir/clip.avi"
clip -c:v mpeg1video -c:a mp2 -f mpeg "$dir/clip.mpg"
clip -c:v wmv2 -c:a wmav2 -f asf "$dir/clip.wmv"
clip -c:v mpeg2video -c:a ac3 -f vob "$dir/clip.vob"

echo "CPU seconds (user+sys) for 60 s of mp3, $runs run(s), side by side: the player with the"
echo "band event and a 2048-byte read per event, the player without a band handler, gst-play:"
printf "%-6s %10s %10s %10s %10s %8s\n" run player no-bands gst-play ffmpeg ratio
for i in $(seq 1 "$runs"); do
  cpu player "$driver" play "$dir/long.mp3" > "$dir/player.$i" &
  cpu plain "$driver" play-plain "$dir/long.mp3" > "$dir/plain.$i" &
  cpu gstplay gst-play-1.0 --no-interactive --audiosink="fakesink sync=true" "$dir/long.mp3" \
    > "$dir/gstplay.$i" &
  wait
  cpu ffmpeg ffmpeg -nostdin -i "$dir/long.mp3" -f null - > "$dir/ffmpeg.$i"
  p=$(cat "$dir/player.$i"); n=$(cat "$dir/plain.$i"); g=$(cat "$dir/gstplay.$i")
  f=$(cat "$dir/ffmpeg.$i")
  echo "$p $g $f $n" >> "$dir/all"
  printf "%-6s %10s %10s %10s %10s %8s\n" "$i" "$p" "$n" "$g" "$f" \
    "$(awk -v p="$p" -v g="$g" 'BEGIN{printf "%.2fx", p/g}')"
done
# On a shared machine the least CPU a program took is the best estimate of its cost.
awk '{ if (NR == 1 || $1 < p) p = $1; if (NR == 1 || $2 < g) g = $2; if (NR == 1 || $3 < f) f = $3
       if (NR == 1 || $4 < n) n = $4 }
     END { printf "%-6s %10.2f %10.2f %10.2f %10.2f %7.2fx\n", "least", p, n, g, f, p / g }' "$dir/all"
echo "(target: player <= 0.9x gst-play; ffmpeg is the decoder's floor)"
echo
"$driver" open "$dir/short.wav" "$dir/short.mp3" "$dir/short.mp2" "$dir/short.ogg" "$dir/short.wma"
echo
"$driver" render "$dir/clip.avi" "$dir/clip.mpg" "$dir/clip.wmv" "$dir/clip.vob"
echo
"$driver" seek "$dir/short.wav"
"$driver" seek "$dir/short.mp3"
