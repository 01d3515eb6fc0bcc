#!/usr/bin/env bash
# Speaks a meeting with festival, the way the automatic synchronisation's
# tests and benchmarks need it: another synthesiser than the aligner's own,
# several voices, uneven pauses, tempo and pitch changes, reverb and noise.
#
#   meeting.sh SCRIPT OUTDIR [--reverb] [--noise DB] [--seed N]
#
# SCRIPT holds one display line per line: "P text" starts a paragraph, "L text"
# goes on with it; "-P"/"-L" make a line that is in the transcript but never
# spoken; "+ text" is speech that the transcript does not hold; "N seconds" is
# applause-like noise; "B seconds" is a break with music and the chatter of a
# crowd; "T snr" puts what follows on a telephone line (300-3400 Hz, quieter,
# its own noise snr dB under the speech) and "T off" ends it; "V voice tempo
# pitch" (voice pc or lp, or a festival voice's name such as kal_diphone,
# cmu_us_slt_arctic_hts or suo_fi_lj_diphone; tempo factor; pitch shift in
# cents) sets the voice of what follows; "#" starts a comment. Inside a line,
# "{text}" is in the transcript but never spoken (a speaker's label).
# OUTDIR receives meeting.wav (16 kHz mono), words.tsv ("line<TAB>word<TAB>
# onset in seconds" for each word festival spoke, line counted from 1 in
# lines.tsv) and lines.tsv with one row per
# display line: "start<TAB>end<TAB>onset<TAB>text<TAB>tags", character offsets
# as a word processor counts them, onset in seconds ("-" when never spoken);
# tags, comma-separated or "-": label (starts with unspoken text), phone (on
# the telephone), after-gap (within ten minutes after a break or 20 s or more
# of speech the transcript does not hold).
set -euo pipefail
export LC_ALL=C.UTF-8

script=$1
out=$(realpath -m "$2")
shift 2
reverb=0
noise=""
RANDOM=1
while [ $# -gt 0 ]; do
  case "$1" in
    --reverb) reverb=1 ;;
    --noise) noise=$2; shift ;;
    --seed) RANDOM=$2; shift ;;
    *) echo "meeting.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
for cmd in festival sox soxi iconv; do
  command -v "$cmd" >/dev/null || { echo "meeting.sh: $cmd is missing" >&2; exit 1; }
done
# sox seeds its noise and its dither from the clock unless told to repeat
# itself: the same script and seed must give the same recording every time.
sox() { command sox -R "$@"; }

readonly RATE=16000
work="$out/work"
rm -rf "$work"
mkdir -p "$work"

# Every voice the script names must be installed: festival itself only logs
# a missing one and goes on.
need_voice() {
  local dir=$1
  case "$dir" in *_*) ;; *) dir=${dir}_diphone ;; esac
  compgen -G "/usr/share/festival/voices/*/$dir" >/dev/null || {
    echo "meeting.sh: the festival voice $dir is missing (scripts/deps.sh installs it)" >&2
    exit 1
  }
}
need_voice pc
while read -r kind voice _; do
  [ "$kind" = V ] && need_voice "$voice"
done <"$script"

CHATTER=(
  "Hai visto la partita di ieri sera? Che gol all'ultimo minuto."
  "Prendiamo un caffè al bar qui sotto, poi torniamo su."
  "Mia sorella si sposa a giugno, in campagna, vicino al lago."
  "Quest'anno le vacanze le facciamo in montagna, in Trentino."
  "Il traffico stamattina era incredibile, un'ora per arrivare."
  "Scusa, hai da accendere? No, ho smesso di fumare da un anno."
  "La pizzeria nuova in piazza è buona, ma un po' cara."
  "Mio figlio comincia l'università a settembre, ingegneria."
  "Hanno chiuso il cinema vecchio, ci faranno un supermercato."
  "Ma tu ci vai alla festa di sabato? Dicono che suona una band."
  "Il dottore mi ha detto di camminare di più, mezz'ora al giorno."
  "Che caldo oggi, speriamo che accendano l'aria condizionata."
)

# Pass 1: what is said, and a festival script that says it.
kinds=() texts=() tempos=() pitches=() phones=()
phone=off
voice=pc tempo=1.0 pitch=0
{
  echo "(voice_pc_diphone)"
  current=pc
  while IFS= read -r line || [ -n "$line" ]; do
    case "$line" in '' | '#'*) continue ;; esac
    kind=${line%% *}
    rest=${line#* }
    if [ "$kind" = V ]; then
      read -r voice tempo pitch <<<"$rest"
      continue
    fi
    if [ "$kind" = T ]; then
      phone=$rest
      continue
    fi
    i=${#kinds[@]}
    kinds+=("$kind")
    texts+=("$rest")
    tempos+=("$tempo")
    pitches+=("$pitch")
    phones+=("$phone")
    case "$kind" in
      P | L | +)
        # What is said: the line without its unspoken parts.
        rest=$(sed -e 's/{[^}]*}//g' -e 's/^ *//' <<<"$rest")
        if [ "$voice" != "$current" ]; then
          # A short name is an Italian diphone voice; a festival voice's own
          # name has an underscore (kal_diphone, cmu_us_slt_arctic_hts).
          case "$voice" in
            *_*) echo "(voice_$voice)" ;;
            *) echo "(voice_${voice}_diphone)" ;;
          esac
          current=$voice
        fi
        quoted=${rest//\\/\\\\}
        quoted=${quoted//\"/\\\"}
        echo "(set! utt (utt.synth (Utterance Text \"$quoted\")))"
        echo "(utt.save.wave utt \"$work/say$i.wav\" 'riff)"
        # Where each word starts in the piece, for words.tsv.
        echo "(set! fd (fopen \"$work/words$i.txt\" \"w\"))"
        echo "(mapcar (lambda (w) (format fd \"%s %f\n\" (item.name w) (item.feat w \"R:SylStructure.daughter1.daughter1.segment_start\"))) (utt.relation.items utt 'Word))"
        echo "(fclose fd)"
        ;;
    esac
  done <"$script"
  # The crowd of a break: people talking of other things, in both voices.
  if grep -q '^B ' "$script"; then
    for ((j = 0; j < ${#CHATTER[@]}; j++)); do
      echo "(voice_$( ((j % 2)) && echo lp || echo pc)_diphone)"
      echo "(utt.save.wave (utt.synth (Utterance Text \"${CHATTER[j]}\")) \"$work/chat$j.wav\" 'riff)"
    done
  fi
} >"$work/say.utf8.scm"
iconv -f UTF-8 -t LATIN1//TRANSLIT "$work/say.utf8.scm" >"$work/say.scm"
festival -b "$work/say.scm" >"$work/festival.log" 2>&1 || {
  cat "$work/festival.log" >&2
  exit 1
}

ms() { printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000)); }
silence() { sox -q -n -r "$RATE" -c 1 -b 16 "$2" trim 0 "$(ms "$1")"; }

# Pass 2: the pieces in order, each line's onset counted in samples.
pieces=()
samples=0
offset=0
add() {
  pieces+=("$1")
  samples=$((samples + $(soxi -s "$1")))
}
silence 1000 "$work/lead.wav"
add "$work/lead.wav"
: >"$out/lines.tsv"
: >"$out/words.tsv"
for ((i = 0; i < ${#kinds[@]}; i++)); do
  kind=${kinds[i]}
  text=${texts[i]}
  # Writer's offsets: a paragraph break counts one character.
  case "$kind" in
    P | -P)
      if ((i > 0)); then offset=$((offset + 1)); fi
      ;;
  esac
  case "$kind" in
    P | L | +)
      if [ "$kind" = L ]; then gap=$((RANDOM % 150)); else gap=$((300 + RANDOM % 2200)); fi
      silence "$gap" "$work/gap$i.wav"
      add "$work/gap$i.wav"
      # Tempo and pitch first, then the silence around the speech goes, so
      # the piece starts at the line's onset.
      sox -q "$work/say$i.wav" -r "$RATE" -c 1 -b 16 "$work/piece$i.wav" \
        gain -6 tempo "${tempos[i]}" pitch "${pitches[i]}" \
        silence 1 0.01 -45d reverse silence 1 0.01 -45d reverse
      # The silence cut before the speech, in seconds: the words' times in
      # the piece are festival's, slowed or sped up, less that.
      sox -q "$work/say$i.wav" -r "$RATE" -c 1 -b 16 "$work/full$i.wav" \
        gain -6 tempo "${tempos[i]}" pitch "${pitches[i]}"
      sox -q "$work/full$i.wav" "$work/front$i.wav" silence 1 0.01 -45d
      lead=$(awk -v a="$(soxi -s "$work/full$i.wav")" -v b="$(soxi -s "$work/front$i.wav")" \
        -v r="$RATE" 'BEGIN { printf "%.4f", (a - b) / r }')
      if [ "${phones[i]}" != off ]; then
        # The telephone: its band only, 8 dB quieter, hiss snr dB under it.
        sox -q "$work/piece$i.wav" "$work/band$i.wav" sinc 300-3400 gain -8
        rms=$(command sox "$work/band$i.wav" -n stat 2>&1 | awk '/RMS +amplitude/ { print $3 }')
        sox -q -n -r "$RATE" -c 1 -b 16 "$work/hiss$i.wav" \
          synth "$(soxi -D "$work/band$i.wav")" whitenoise sinc 300-3400
        nrms=$(command sox "$work/hiss$i.wav" -n stat 2>&1 | awk '/RMS +amplitude/ { print $3 }')
        sox -q -m "$work/band$i.wav" -v "$(awk -v s="$rms" -v n="$nrms" -v d="${phones[i]}" \
          'BEGIN { printf "%.5f", s / n * 10 ^ (-d / 20) }')" "$work/hiss$i.wav" "$work/piece$i.wav"
      fi
      if [ "$kind" = + ]; then
        # Speech the transcript does not hold, 20 s or more of it, is a gap.
        if ((${plusFrom:--1} < 0)); then plusFrom=$samples; fi
      else
        if ((${plusFrom:--1} >= 0 && samples - plusFrom >= 20 * RATE)); then gapEnd=$samples; fi
        plusFrom=-1
      fi
      onset=$samples
      add "$work/piece$i.wav"
      ;;
    B)
      # Music (plucked notes over a quiet chord) and four people talking at
      # once, each going through the chatter in an order of their own.
      notes=()
      for ((j = 0; j < 16; j++)); do
        sox -q -n -r "$RATE" -c 1 -b 16 "$work/note$i-$j.wav" synth 0.35 pluck "%$((RANDOM % 12 - 9))" gain -n -12
        notes+=("$work/note$i-$j.wav")
      done
      sox -q "${notes[@]}" "$work/phrase$i.wav"
      sox -q "$work/phrase$i.wav" "$work/tune$i.wav" repeat $(((${text%% *} * 100 / 560) + 1)) trim 0 "$text"
      sox -q -n -r "$RATE" -c 1 -b 16 "$work/pad$i.wav" synth "$text" sine 220 sine 277 gain -n -24
      talkers=()
      for ((t = 0; t < 4; t++)); do
        parts=()
        for ((r = 0; r < 12 * (${text%% *} / 40 + 1); r++)); do
          silence $((200 + RANDOM % 1500)) "$work/cgap$i-$t-$r.wav"
          parts+=("$work/cgap$i-$t-$r.wav" "$work/chat$((RANDOM % ${#CHATTER[@]})).wav")
        done
        sox -q "${parts[@]}" -r "$RATE" -c 1 -b 16 "$work/talker$i-$t.wav" \
          pitch $((RANDOM % 600 - 300)) trim 0 "$text" gain -n -$((8 + t * 3))
        talkers+=("$work/talker$i-$t.wav")
      done
      sox -q -m "$work/tune$i.wav" "$work/pad$i.wav" "${talkers[@]}" "$work/break$i.wav" gain -n -6
      add "$work/break$i.wav"
      gapEnd=$samples
      continue
      ;;
    N)
      # Clapping: bursts of broadband noise.
      sox -q -n -r "$RATE" -c 1 -b 16 "$work/noise$i.wav" synth "$text" whitenoise \
        band 2500 2000 tremolo 11 95 gain -6
      add "$work/noise$i.wav"
      continue
      ;;
  esac
  [ "$kind" = + ] && continue
  if [ "${kind:0:1}" = - ]; then truth=-; else truth=$(printf '%d.%06d' $((onset / RATE)) $((onset % RATE * 1000000 / RATE))); fi
  tags=()
  case "$text" in *'{'*) tags+=(label) ;; esac
  [ "${phones[i]}" != off ] && tags+=(phone)
  if [ "$truth" != - ] && ((${gapEnd:--1} >= 0 && onset - gapEnd < 600 * RATE)); then tags+=(after-gap); fi
  text=${text//[\{\}]/}
  start=$offset
  offset=$((offset + ${#text}))
  tagList=$(IFS=,; echo "${tags[*]:--}")
  printf '%d\t%d\t%s\t%s\t%s\n' "$start" "$offset" "$truth" "$text" "$tagList" >>"$out/lines.tsv"
  if [ "$truth" != - ] && [ -f "$work/words$i.txt" ]; then
    iconv -f LATIN1 -t UTF-8 "$work/words$i.txt" |
      awk -v line="$(wc -l <"$out/lines.tsv")" -v onset="$truth" -v tempo="${tempos[i]}" \
        -v lead="$lead" '{ printf "%d\t%s\t%.3f\n", line, $1, onset + $2 / tempo - lead }' \
        >>"$out/words.tsv"
  fi
done
silence 1500 "$work/tail.wav"
add "$work/tail.wav"

sox -q "${pieces[@]}" "$work/dry.wav"
effects=()
if [ "$reverb" = 1 ]; then effects+=(gain -6 reverb 40 50 60); fi
sox -q "$work/dry.wav" "$work/wet.wav" "${effects[@]}" gain -n -3
if [ -n "$noise" ]; then
  len=$(soxi -D "$work/wet.wav")
  sox -q -n -r "$RATE" -c 1 -b 16 "$work/hiss.wav" synth "$len" pinknoise gain -n "-$noise"
  sox -q -m "$work/wet.wav" "$work/hiss.wav" "$out/meeting.wav" gain -n -1
else
  mv "$work/wet.wav" "$out/meeting.wav"
fi
rm -rf "$work"
