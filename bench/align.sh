#!/usr/bin/env bash
# Automatic synchronisation: accuracy on meetings spoken by festival (another
# synthesiser than the aligner's), then time and peak memory for an hour of
# recording, with and without walking the transcript in the office, then an
# hour built like a real council session (see below), whole and as partial
# transcripts.
#
#   bash bench/align.sh [BUILD_DIR]
#
# HOURS (default 1) sets the length of the long recording; ONLY=real runs the
# council session alone.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
driver="$build/bench/align_driver"
meeting="$here/../tests/align/meeting.sh"
base="$here/../tests/align/data/consiglio.txt"
if [ ! -x "$driver" ]; then
  echo "align: $driver not built (needs the office SDK)"
  exit 0
fi

real_session() {
  # About an hour: three voices (one pitch-shifted) whose turns start with
  # unspoken labels, 29 agenda headings and notes in brackets, asides the
  # transcript leaves out, a roll call before the transcript starts, a
  # 10-minute break with music and chatter, 10 turns (about 5 minutes) on the
  # telephone at 15 dB, reverb, pink noise 25 dB under the speech, 64 kbit/s mp3.
  local out="$dir/session"
  bash "$here/../tests/align/compose.sh" --turns 115 --seed 3 --rollcall --break 600 52 \
    --phone 15 72 10 --headings 29 >"$dir/session.txt"
  bash "$meeting" "$dir/session.txt" "$out" --reverb --noise 25
  ffmpeg -nostdin -loglevel error -y -i "$out/meeting.wav" -c:a libmp3lame -b:a 64k "$out/session.mp3"
  printf 'council session, %.0f min of 64 kbit/s mp3, |row - onset| by condition (a line can\n' \
    "$(soxi -D "$out/meeting.wav" | awk '{ print $1 / 60 }')"
  echo "have several; >1 s marked: how many of the lines more than 1 s off are marked for checking):"
  # The onsets are times in meeting.wav; the mp3 starts later by its
  # encoder's delay, which the player plays too.
  "$driver" "$out/session.mp3" "$out/lines.tsv" --onsets-in "$out/meeting.wav" | sed 's/^/  /'
  # A transcript written part of the way: the first 20, 40, 60 and 80 % of
  # its lines against the whole recording.
  for share in 0.2 0.4 0.6 0.8; do
    echo "the same with a partial transcript, the first $(awk "BEGIN { print $share * 100 }") % of its lines:"
    "$driver" "$out/session.mp3" "$out/lines.tsv" --partial "$share" --onsets-in "$out/meeting.wav" |
      sed 's/^/  /'
  done
  # The way on from a transcript written most of the way: a row a person made
  # or confirmed near where the text stops, kept when it runs again.
  echo "the first 80 % again, with the row of a line 60 lines before its end kept where it was heard:"
  "$driver" "$out/session.mp3" "$out/lines.tsv" --partial 0.8 --onsets-in "$out/meeting.wav" \
    --kept 60 | sed 's/^/  /'
}
if [ "${ONLY:-}" = real ]; then
  real_session
  exit 0
fi

echo "accuracy, |row - onset| over every line:"
for variant in "clean|" "reverb, noise 30 dB|--reverb --noise 30" \
  "reverb, noise 20 dB, other pauses|--reverb --noise 20 --seed 7"; do
  name=${variant%%|*}
  read -r -a opts <<<"${variant#*|}"
  out="$dir/m$RANDOM"
  bash "$meeting" "$base" "$out" "${opts[@]}"
  printf '  %-36s ' "$name:"
  "$driver" "$out/meeting.wav" "$out/lines.tsv" | head -1
done

# The same meeting in English (festival's kal and slt voices) and in Finnish,
# spoken in their language, and the English one with the Italian voice.
data="$here/../tests/align/data"
for variant in "English, reverb, noise 30 dB|council.txt|en" \
  "Finnish, reverb, noise 30 dB|valtuusto.txt|fi" \
  "English with the Italian voice|council.txt|it"; do
  IFS='|' read -r name script language <<<"$variant"
  out="$dir/m$RANDOM"
  bash "$meeting" "$data/$script" "$out" --reverb --noise 30
  printf '  %-36s ' "$name:"
  "$driver" "$out/meeting.wav" "$out/lines.tsv" "$language" | head -1
done

# An hour (or HOURS): the noisy meeting over and over, its lines and onsets
# shifted.
one="$dir/hour-piece"
bash "$meeting" "$base" "$one" --reverb --noise 30
piece=$(soxi -D "$one/meeting.wav")
chars=$(tail -n1 "$one/lines.tsv" | cut -f2)
copies=$(awk -v p="$piece" -v h="${HOURS:-1}" 'BEGIN { print int(h * 3600 / p) + 1 }')
parts=()
: >"$dir/hour.tsv"
: >"$dir/hour.txt"
for ((i = 0; i < copies; i++)); do
  parts+=("$one/meeting.wav")
  awk -F'\t' -v OFS='\t' -v t="$(awk -v p="$piece" -v i="$i" 'BEGIN { print p * i }')" \
    -v c=$(((chars + 1) * i)) '{ $1 += c; $2 += c; if ($3 != "-") $3 = sprintf("%.6f", $3 + t); print }' \
    "$one/lines.tsv" >>"$dir/hour.tsv"
  awk '/^P /{ if (p != "") print p; p = substr($0, 3) } /^L /{ p = p " " substr($0, 3) } END { print p }' \
    "$base" >>"$dir/hour.txt"
done
sox "${parts[@]}" "$dir/hour.wav"
ffmpeg -nostdin -loglevel error -y -i "$dir/hour.wav" -c:a libmp3lame -b:a 64k "$dir/hour.mp3"
profile="file://$dir/convert-profile"
soffice "-env:UserInstallation=$profile" --headless --norestore --nologo --nolockcheck \
  "--infilter=Text (encoded):UTF8,LF,Liberation Serif,it-IT" --convert-to doc \
  --outdir "$dir" "$dir/hour.txt" >/dev/null 2>&1
hours=$(awk -v p="$piece" -v c="$copies" 'BEGIN { printf "%.2f", p * c / 3600 }')
echo "speed and memory, $hours h of mp3 ($copies copies of the noisy meeting):"
echo "  lines given:"
"$driver" "$dir/hour.mp3" "$dir/hour.tsv" | sed 's/^/    /'
echo "  lines walked in the office:"
"$driver" "$dir/hour.mp3" --doc "$dir/hour.doc" | sed 's/^/    /'

real_session
