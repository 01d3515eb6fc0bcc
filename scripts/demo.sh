#!/usr/bin/env bash
# Generates the demo meeting when it is missing:
#
#   bash scripts/demo.sh [BUILD_DIR [OUT_DIR]]
#
# BUILD_DIR (default: build) holds tools/verbalux-files; OUT_DIR defaults to
# demo/ in the source tree. The meeting (scripts/demo/seduta.txt) is spoken by
# espeak-ng, one voice per speaker, with a pause between turns; every turn
# starts where the pieces measured before it end. OUT_DIR receives:
#   seduta.mp3  the recording (44,100 Hz stereo)
#   seduta.doc  the transcript, one paragraph per turn, an empty line between
#   seduta.iar  the interventions: "ms x 44100, Speaker hh:mm:ss", scrambled
#   seduta.fii  the header line of the interventions
#   seduta.avi  the same speech with the speaker's name (or a test pattern)
#   seduta.ivr  its interventions: "ms x 10000, Speaker hh:mm:ss", scrambled
# Everything is made in a temporary folder beside OUT_DIR and moved in only
# when complete; files already in OUT_DIR are left alone, so a complete demo
# (with whatever sync files were saved beside it) makes this a no-op.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${1:-build}
out=$(realpath -m "${2:-$(dirname "$here")/demo}")

readonly RATE=44100
readonly LEAD_MS=1500  # silence before the first turn
readonly PAUSE_MS=1000 # silence between turns
readonly TAIL_MS=1500  # silence after the last turn
readonly HEADER="Consiglio Comunale - Seduta del 12 dicembre"
readonly FILES=(seduta.mp3 seduta.doc seduta.iar seduta.fii seduta.avi seduta.ivr)

complete=1
for f in "${FILES[@]}"; do
  [ -f "$out/$f" ] || complete=0
done
if [ "$complete" = 1 ]; then
  exit 0
fi

tool="$build/tools/verbalux-files"
if [ ! -x "$tool" ]; then
  echo "demo: $tool not found; build first (make build)" >&2
  exit 1
fi
for cmd in espeak-ng sox soxi ffmpeg soffice; do
  if ! command -v "$cmd" >/dev/null; then
    echo "demo: $cmd is missing; run make deps" >&2
    exit 1
  fi
done

# Voice of each speaker: espeak-ng voice+variant, speed (words/min), pitch.
voice_of() {
  case "$1" in
    Presidente) echo "it+m3 185 40" ;;
    Assessora*) echo "it+f2 195 55" ;;
    *) echo "it+m7 195 45" ;;
  esac
}

echo "demo: generating the demo meeting in $out"
mkdir -p "$(dirname "$out")"
tmp=$(mktemp -d "$(dirname "$out")/.demo.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
work="$tmp/work"
new="$tmp/new"
mkdir -p "$work" "$new"

speakers=()
texts=()
while IFS= read -r line || [ -n "$line" ]; do
  case "$line" in '' | '#'*) continue ;; esac
  speaker=${line%%|*}
  # The speaker becomes a label of the interventions list: plain ASCII and
  # no colon, which would split it into the wrong columns.
  if [[ ! "$speaker" =~ ^[A-Za-z][A-Za-z\ .-]*$ ]]; then
    echo "demo: bad speaker name \"$speaker\" in seduta.txt" >&2
    exit 1
  fi
  speakers+=("$speaker")
  texts+=("${line#*|}")
done <"$here/demo/seduta.txt"
n=${#texts[@]}

# Every piece as 44,100 Hz, 16-bit stereo, so sox can join them sample-exactly.
silence() { sox -q -R -n -r "$RATE" -c 2 -b 16 "$2" trim 0 "$(($1 / 1000)).$(printf '%03d' $(($1 % 1000)))"; }
silence "$LEAD_MS" "$work/lead.wav"
silence "$PAUSE_MS" "$work/pause.wav"
silence "$TAIL_MS" "$work/tail.wav"
pieces=("$work/lead.wav")
for ((i = 0; i < n; i++)); do
  read -r voice speed pitch <<<"$(voice_of "${speakers[i]}")"
  espeak-ng -v "$voice" -s "$speed" -p "$pitch" -w "$work/raw$i.wav" -- "${texts[i]}"
  sox -q -R "$work/raw$i.wav" -r "$RATE" -c 2 -b 16 "$work/turn$i.wav" gain -1
  if ((i > 0)); then pieces+=("$work/pause.wav"); fi
  pieces+=("$work/turn$i.wav")
done
pieces+=("$work/tail.wav")
sox -q -R "${pieces[@]}" "$work/seduta.wav"

# Turn starts (in samples) from the measured lengths of the pieces before them.
seconds() { printf '%d.%06d' $(($1 / RATE)) $(($1 % RATE * 1000000 / RATE)); }
clock() { printf '%02d:%02d:%02d' $(($1 / 3600000)) $(($1 / 60000 % 60)) $(($1 / 1000 % 60)); }
starts=()
lengths=()
samples=$(soxi -s "$work/lead.wav")
pause=$(soxi -s "$work/pause.wav")
for ((i = 0; i < n; i++)); do
  starts+=("$samples")
  lengths+=("$(soxi -s "$work/turn$i.wav")")
  samples=$((samples + lengths[i] + pause))
done

: >"$work/iar.txt"
: >"$work/ivr.txt"
: >"$work/seduta.txt"
for ((i = 0; i < n; i++)); do
  ms=$(((starts[i] * 1000 + RATE / 2) / RATE))
  len=${lengths[i]}
  label="${speakers[i]} $(clock "$ms")"
  echo "$((ms * RATE)), $label" >>"$work/iar.txt"
  echo "$((ms * 10000)), $label" >>"$work/ivr.txt"
  if ((i > 0)); then echo >>"$work/seduta.txt"; fi
  echo "${texts[i]}" >>"$work/seduta.txt"
  echo "demo: turn $((i + 1)) at $ms ms, $(((len * 1000 + RATE / 2) / RATE)) ms long: $label"
done
total=$(soxi -s "$work/seduta.wav")
echo "demo: recording $(((total * 1000 + RATE / 2) / RATE)) ms"

"$tool" scramble --kind interventions "$work/iar.txt" "$new/seduta.iar"
"$tool" scramble --kind interventions "$work/ivr.txt" "$new/seduta.ivr"
printf '%s\r\n' "$HEADER" >"$new/seduta.fii"

bitexact=(-fflags +bitexact -flags:v +bitexact -flags:a +bitexact -map_metadata -1)
ffmpeg -nostdin -hide_banner -loglevel error -i "$work/seduta.wav" \
  -c:a libmp3lame -b:a 128k "${bitexact[@]}" "$new/seduta.mp3"

# The picture: the speaker's name and a running clock when ffmpeg can draw
# text with an installed font, a test pattern otherwise.
font=$(fc-match -f '%{file}' 'DejaVu Sans:bold' 2>/dev/null || true)
filters=$(ffmpeg -hide_banner -filters 2>/dev/null || true)
if [[ "$font" =~ ^[A-Za-z0-9/._-]+$ ]] && [ -f "$font" ] && [[ "$filters" == *" drawtext "* ]]; then
  picture=(-f lavfi -i "color=c=0x1e2a3a:s=640x360:r=25:d=$(seconds "$total")")
  text="drawtext=fontfile=$font:fontcolor=white"
  {
    echo "$text:fontsize=22:x=(w-tw)/2:y=30:text='$HEADER',"
    for ((i = 0; i < n; i++)); do
      shown="between(t,$(seconds "${starts[i]}"),$(seconds $((starts[i] + lengths[i]))))"
      echo "$text:fontsize=44:fontcolor=yellow:x=(w-tw)/2:y=(h-th)/2:text='${speakers[i]}':enable='$shown',"
    done
    echo "$text:fontsize=28:x=(w-tw)/2:y=h-70:text='%{pts\\:hms}'"
  } >"$work/picture.txt"
  filter=(-filter_script:v "$work/picture.txt")
else
  picture=(-f lavfi -i "testsrc=size=640x360:rate=25:duration=$(seconds "$total")")
  filter=()
fi
ffmpeg -nostdin -hide_banner -loglevel error "${picture[@]}" -i "$work/seduta.wav" \
  "${filter[@]}" -c:v mpeg4 -vtag XVID -q:v 5 -c:a libmp3lame -b:a 128k \
  "${bitexact[@]}" -shortest -f avi "$new/seduta.avi"

# The transcript: plain UTF-8 text, each line a paragraph, converted by a
# LibreOffice with a throwaway profile (never the user's running office).
# The text goes through a flat OpenDocument whose default paragraph style
# states pair kerning on: left unstated, each format falls back on its own
# default (off in .doc and .odt, on when LibreOffice reads back its own .rtf),
# and one line of the demo then wraps differently in the .rtf. Stated, the
# .doc and every format saved from it lay out alike.
profile="file://$tmp/profile"
profile=${profile//%/%25}
profile=${profile// /%20}
profile=${profile//#/%23}
office() {
  soffice "-env:UserInstallation=$profile" --headless --norestore --nologo \
    --nolockcheck "$@" >>"$work/soffice.log" 2>&1 || true
}
office "--infilter=Text (encoded):UTF8,LF,Liberation Serif,it-IT" \
  --convert-to fodt --outdir "$work/flat" "$work/seduta.txt"
if [ -s "$work/flat/seduta.fodt" ]; then
  awk '/<style:default-style style:family="paragraph">/ { paragraph = 1 }
    paragraph && /<style:text-properties / {
      sub(/<style:text-properties /, "<style:text-properties style:letter-kerning=\"true\" ")
      paragraph = 0
    }
    { print }' "$work/flat/seduta.fodt" >"$work/seduta.fodt"
  if grep -q '<style:text-properties style:letter-kerning="true" ' "$work/seduta.fodt"; then
    office --convert-to doc --outdir "$work/doc" "$work/seduta.fodt"
  else
    echo "demo: LibreOffice's flat document has no paragraph text properties" >>"$work/soffice.log"
  fi
fi
if [ ! -s "$work/doc/seduta.doc" ]; then
  echo "demo: LibreOffice did not convert the transcript:" >&2
  cat "$work/soffice.log" >&2
  exit 1
fi
mv "$work/doc/seduta.doc" "$new/seduta.doc"

# Move in: the whole folder at once when there is none, otherwise only the
# files that are missing.
if [ -e "$out" ] || ! mv -T "$new" "$out" 2>/dev/null; then
  for f in "${FILES[@]}"; do
    if [ ! -e "$out/$f" ]; then mv "$new/$f" "$out/$f"; fi
  done
fi
echo "demo: $n turns written to $out"
