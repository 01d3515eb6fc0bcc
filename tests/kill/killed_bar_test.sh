#!/usr/bin/env bash
# The bar or its office ended from outside in the middle of the work (run
# under with_desktop.sh, on a copy of the demo meeting):
#   killed_bar_test.sh SCENARIO SIGNAL VERBALUX SYNC_PAIR_DUMP DEMO_DIR [SHOTS_DIR]
# (the first round's screens are kept in SHOTS_DIR)
# SCENARIO  sync    while an automatic synchronisation runs (from the bar's menu)
#           follow  while "Segui il Testo" follows the playback (after one)
#           check   just after a confirm in "Verifica Righe" (a row's mark
#                   moved and confirmed with Enter), reached from the review
# SIGNAL    KILL or TERM sent to the bar; office-KILL or office-STOP sent to
#           the office's process group.
# Round after round (for about 40 s) the bar starts on the same files and the
# signal comes at a random moment (printed); whatever it is, the sync file and
# its side file read as a whole: no file yet, or every row with the check it
# was written with (after an automatic sync: placed or doubtful, none read as
# made by hand), and "Segui il Testo" leaves both byte for byte as they were.
# The bar ended by TERM ends as with "Esce"; an office that ends or stops is
# told once, in Italian, and the bar goes on.
set -euo pipefail
scenario=$1
signal=$2
exe=$3
dump=$4
demo=$5
shots=${6:-}
[ -z "$shots" ] || mkdir -p "$shots"
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../desktop/find_windows.sh"
for cmd in xdotool soffice md5sum import; do
  command -v "$cmd" >/dev/null || { echo "FAIL: $cmd is missing (scripts/deps.sh installs it)"; exit 1; }
done

work=$(mktemp -d)
bar=
cleanup() {
  [ -n "$bar" ] && kill -KILL "$bar" 2>/dev/null || true
  for f in "$work"/cache/verbalux/office-profile*/verbalux-office.pid; do
    [ -f "$f" ] && { kill -CONT -- "-$(cat "$f")"; kill -KILL -- "-$(cat "$f")"; } 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
cp "$demo"/seduta.mp3 "$demo"/seduta.doc "$demo"/seduta.iar "$demo"/seduta.fii "$work"/
saw=$work/seduta.saw
# The checks a row may read with: an automatic sync's, and a person's.
allowed='placed|doubtful'
[ "$scenario" = check ] && allowed='placed|doubtful|heard'

fail() {
  echo "FAIL: $*"
  echo "--- windows:"; xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null || true
  [ -z "$shots" ] || import -window root "$shots/killed-$scenario-$signal-fail.png" || true
  for f in "$work"/*.log; do echo "--- $f"; tail -20 "$f"; done
  exit 1
}
shot() { [ -z "$shots" ] || import -window root "$shots/killed-$scenario-$signal-$1.png"; }
within() {
  local tenths=$1
  shift
  for _ in $(seq "$tenths"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
# A random moment, in ms, from 0 to $1.
moment() { echo $(( (RANDOM * 32768 + RANDOM) % ($1 + 1) )); }
pause_ms() { sleep "$(printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000)))"; }

# The pair on disk reads whole: no sync file, or every row with a check of
# the kinds $1 allows (a regular expression).
pair_reads_whole() {
  local allowed=$1
  [ -e "$saw" ] || { echo "no sync file"; return 0; }
  local rows
  rows=$("$dump" "$saw") || fail "the sync file does not read: $(od -c "$saw" | head)"
  [ -n "$rows" ] || fail "the sync file holds no row"
  local wrong
  wrong=$(grep -Ev " ($allowed)\$" <<<"$rows" || true)
  [ -z "$wrong" ] || fail "rows read with the wrong check (a half-written pair):
$wrong
--- side file:
$(tr -d '\r' <"$saw.verifica" 2>/dev/null)"
  echo "$(wc -l <<<"$rows") rows: $(cut -d' ' -f4 <<<"$rows" | sort | uniq -c | tr -s ' \n' ' ')"
}

office_pid() { cat "$work"/cache/verbalux/office-profile*/verbalux-office.pid 2>/dev/null | head -1; }
still_waiting() { kill -0 "$bar" 2>/dev/null || fail "the bar ended"; }
# Ends what a round left running: the bar, then the office's group.
end_round() {
  if [ -n "$bar" ]; then
    kill -TERM "$bar" 2>/dev/null || true
    for _ in $(seq 100); do kill -0 "$bar" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$bar" 2>/dev/null || true
    wait "$bar" 2>/dev/null || true
    bar=
  fi
  for f in "$work"/cache/verbalux/office-profile*/verbalux-office.pid; do
    [ -f "$f" ] && { kill -CONT -- "-$(cat "$f")"; kill -KILL -- "-$(cat "$f")"; } 2>/dev/null || true
    rm -f "$f"
  done
  # The next round's office is a new one: this one's windows are gone.
  for _ in $(seq 100); do [ -z "$(find_windows --name 'Connesso a Verbalux')" ] && break; sleep 0.1; done
}

progress_up() { [ -n "$(find_windows --onlyvisible --name 'Sincronizzazione Automatica')" ]; }
# The automatic synchronisation, from the bar's menu (eleven entries up from
# the bottom, "Esce"); rows already there are replaced after a question.
start_sync() {
  local had=0
  [ -e "$saw" ] && had=1
  eval "$(xdotool getwindowgeometry --shell "$barw")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
  sleep 0.5
  for _ in $(seq 11); do xdotool key Up; done
  xdotool key Return
  within 50 progress_up || fail "the automatic synchronisation did not start"
  if [ "$had" = 1 ]; then
    local question
    question=$(find_windows --onlyvisible --name 'Sincronizzazione Automatica' | head -1)
    sleep 0.5
    [ "$first_shot" = 1 ] && { shot question; }
    xdotool windowactivate --sync "$question" key Return 2>/dev/null || true
  fi
}
first_shot=1
# The rows of an automatic synchronisation, made in the first round.
synced_once() {
  if [ ! -e "$saw" ]; then
    start_sync
    synced() { [ -e "$saw" ] && [ -e "$saw.verifica" ] && ! progress_up; }
    within 300 synced || fail "the automatic synchronisation did not end"
    # Its question, when some rows are in doubt, is left unanswered.
    for w in $(find_windows --onlyvisible --name 'Sincronizzazione Automatica'); do
      xdotool windowactivate --sync "$w" key Escape 2>/dev/null || true
    done
  fi
  pair_reads_whole "$allowed"
  before=$(md5sum "$saw" "$saw.verifica")
}

# One round: the bar on the files as the last round left them.
round() {
  "$exe" "$work/seduta.mp3" >"$work/bar.log" 2>&1 &
  bar=$!
  wait_window linked 600 --onlyvisible --name 'Connesso a Verbalux'
  [ -n "$linked" ] || fail "the transcript did not open in the office"
  wait_window barw 100 --onlyvisible --name '^Verbalux$'
  [ -n "$barw" ] || fail "no bar"
  # The link is complete a moment after the document's window shows.
  sleep 1
  office=$(office_pid)
  [ -n "$office" ] || fail "no office recorded"

  case "$scenario" in
  sync)
    inode=$(stat -c %i "$saw" 2>/dev/null || echo none)
    start_sync
    at=$(moment 4000)
    ;;
  check)
    synced_once
    # The review (the third of the row buttons), its "Verifica", a row's mark
    # moved by 300 ms and confirmed.
    eval "$(xdotool getwindowgeometry --shell "$barw")"
    xdotool mousemove $((X + 919)) $((Y + 48)) click 1
    wait_window review 50 --onlyvisible --name 'Controlla/Modifica Righe'
    [ -n "$review" ] || fail "the review did not open"
    xdotool windowactivate --sync "$review" key alt+v 2>/dev/null || true
    wait_window checking 100 --onlyvisible --name '^Verbalux - Verifica Righe$'
    [ -n "$checking" ] || fail "\"Verifica Righe\" did not open"
    sleep 1
    xdotool windowactivate --sync "$checking" 2>/dev/null || true
    xdotool key Down Down Right Right Right
    sleep 0.3
    [ "$first_shot" = 1 ] && shot moved
    xdotool key Return
    at=$(moment 150)
    ;;
  follow)
    synced_once
    before=$(md5sum "$saw" "$saw.verifica")
    xdotool key ctrl+alt+e
    xdotool key ctrl+alt+p
    at=$(moment 3000)
    ;;
  *)
    fail "unknown scenario $scenario"
    ;;
  esac
  case "$signal" in office-*) at=$((at / 2)) ;; esac

  pause_ms "$at"
  echo "$scenario: $signal after $at ms"
  [ "$first_shot" = 1 ] && { shot before-signal; first_shot=0; }
  case "$signal" in
  KILL | TERM)
    kill -"$signal" "$bar"
    ended() { ! kill -0 "$bar" 2>/dev/null; }
    within 200 ended || fail "the bar did not end within 20 s of SIG$signal"
    status=0
    wait "$bar" || status=$?
    bar=
    if [ "$signal" = TERM ]; then
      [ "$status" -eq 0 ] || fail "the bar ended with status $status, not as with Esce"
    fi
    ;;
  office-KILL | office-STOP)
    kill -"${signal#office-}" -- "-$office"
    # The bar tells once: the office's end is noticed by the next call to it,
    # within the watchdog's bound for one that stopped; during an automatic
    # synchronisation that call is the synchronisation's, which says so
    # under its own caption (its progress window, at least 440 pixels wide,
    # is no message).
    messages() {
      find_windows --onlyvisible --name '^Verbalux - Documento Chiuso$'
      local w
      for w in $(find_windows --onlyvisible --name '^Verbalux - Sincronizzazione Automatica$'); do
        eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)" || continue
        [ "$WIDTH" -lt 440 ] && echo "$w"
      done
      true
    }
    told() { [ -n "$(messages)" ]; }
    # An office that ends while the bar asks nothing of it (the work done, or
    # "Verifica Righe" open) is noticed at the next use: the windows closed,
    # "Segui il Testo" and playback are turned on.
    if [ "$scenario" != follow ] && ! within 50 told; then
      # The keys go to each window by the input focus set on it: the window
      # manager may leave the focus with the stopped office's window.
      for w in $(find_windows --onlyvisible --name '^Verbalux - Verifica Righe$'); do
        xdotool windowactivate "$w" windowfocus --sync "$w" key Escape 2>/dev/null || true
      done
      sleep 0.5
      for w in $(find_windows --onlyvisible --name 'Controlla/Modifica Righe'); do
        xdotool windowactivate "$w" windowfocus --sync "$w" key Escape 2>/dev/null || true
      done
      sleep 0.5
      xdotool key ctrl+alt+e
      xdotool key ctrl+alt+p
    fi
    within 300 told || fail "the bar did not say that the office ended"
    shot told
    still_waiting
    shown=$(messages)
    [ "$(wc -l <<<"$shown")" -eq 1 ] || fail "the bar said it $(wc -l <<<"$shown") times at once"
    echo "told: $(xdotool getwindowname "$shown")"
    xdotool windowactivate --sync "$shown" key Return 2>/dev/null || true
    sleep 3
    [ -z "$(messages)" ] || fail "the bar said it again: $(messages | xargs -n1 xdotool getwindowname)"
    # Nothing else was said: the only window named Verbalux is the bar (an
    # error would be told under that name too).
    others=$(find_windows --onlyvisible --name '^Verbalux$' | grep -vx "$barw" || true)
    [ -z "$others" ] || fail "a further message"
    still_waiting
    ;;
  esac

  case "$scenario" in
  check)
    pair_reads_whole "$allowed"
    [ "$(md5sum "$saw" "$saw.verifica")" = "$before" ] && echo "the old files" || echo "new files"
    ;;
  sync)
    pair_reads_whole "$allowed"
    if [ "$(stat -c %i "$saw" 2>/dev/null || echo none)" = "$inode" ]; then
      echo "the old files"
    else
      echo "new files"
    fi
    ;;
  follow)
    after=$(md5sum "$saw" "$saw.verifica")
    [ "$after" = "$before" ] || fail "\"Segui il Testo\" changed the files:
  $before
  $after"
    echo "the files are as they were"
    ;;
  esac

}

SECONDS=0
rounds=0
while [ "$rounds" -eq 0 ] || [ "$SECONDS" -lt 40 ]; do
  rounds=$((rounds + 1))
  echo "--- round $rounds"
  round
  end_round
done
shot end
echo "PASS ($rounds rounds)"
