#!/usr/bin/env bash
# Word starts of the published page against the truth, on meetings spoken by
# festival (another synthesiser than the aligner's), whose word times festival
# reports: the base meeting as it is, then a council session with unspoken
# labels, headings and notes, reverb, pink noise 25 dB under the speech and a
# 64 kbit/s mp3.
#
#   bash bench/publish_words.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
driver="$build/bench/publish_words_driver"
meeting="$here/../tests/align/meeting.sh"
if [ ! -x "$driver" ]; then
  echo "publish_words: $driver not built"
  exit 0
fi
echo "word starts |page - truth| (festival's word times):"
bash "$meeting" "$here/../tests/align/data/consiglio.txt" "$dir/base"
printf '  base meeting, %.0f s:\n' "$(soxi -D "$dir/base/meeting.wav")"
"$driver" "$dir/base/meeting.wav" "$dir/base/lines.tsv" "$dir/base/words.tsv" | sed 's/^/    /'
bash "$here/../tests/align/compose.sh" --turns 20 --seed 5 --headings 3 >"$dir/session.txt"
bash "$meeting" "$dir/session.txt" "$dir/session" --reverb --noise 25
ffmpeg -nostdin -loglevel error -y -i "$dir/session/meeting.wav" -c:a libmp3lame -b:a 64k \
  "$dir/session/session.mp3"
printf '  council session, %.0f s, reverb, noise, 64 kbit/s mp3 (times in the wav; the mp3\n' \
  "$(soxi -D "$dir/session/meeting.wav")"
echo "  starts later by its encoder's delay, about 25 ms, which the player plays too):"
"$driver" "$dir/session/session.mp3" "$dir/session/lines.tsv" "$dir/session/words.tsv" | sed 's/^/    /'
