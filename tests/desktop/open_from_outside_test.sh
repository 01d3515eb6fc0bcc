#!/usr/bin/env bash
# Recordings reach the bar from outside (run under with_desktop.sh): a second
# start hands its file to the running bar and ends; a file dropped from a file
# manager opens as from the open dialog, a non-media one gets the usual
# message; a first start with a file opens it. A recording opened with its
# interventions file shows the "Scaletta Interventi" window, which is what the
# test watches for.
#   open_from_outside_test.sh VERBALUX VERBALUX_FILES DRAG_SOURCE [SHOTS_DIR]
set -euo pipefail
exe=$1
files_tool=$2
drag_source=$3
shots=${4:-}
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  # A bar ends the office it started before it exits; its profile goes after.
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config

fail() {
  echo "FAIL after ${SECONDS} s: $*"
  shot failed || true
  xdotool search --onlyvisible --name '.' 2>/dev/null | while read -r w; do
    echo "window $w: $(xdotool getwindowname "$w") $(xdotool getwindowgeometry "$w" | tr '\n' ' ')"
  done
  for f in "$work"/*.log; do echo "--- $f"; cat "$f"; done
  exit 1
}
shot() { [ -z "$shots" ] || import -window root "$shots/$1.png"; }
# Waits (at most 30 s) until the count of visible windows whose name matches
# the pattern is the one wanted.
source "$(dirname "${BASH_SOURCE[0]}")/find_windows.sh"
windows() { find_windows --onlyvisible --name "$1" | wc -l; }
wait_windows() {
  for _ in $(seq 300); do
    [ "$(windows "$1")" -eq "$2" ] && return 0
    sleep 0.1
  done
  fail "expected $2 visible window(s) named '$1', found $(windows "$1")"
}

gst-launch-1.0 -q audiotestsrc num-buffers=20 samplesperbuffer=4410 wave=silence \
  ! audio/x-raw,rate=44100,channels=2 ! wavenc ! filesink location="$work/seduta.wav"
printf '4410000, Presidente 00:00:00\n' >"$work/iar.txt"
"$files_tool" scramble --kind interventions "$work/iar.txt" "$work/seduta.iar"
printf 'appunti\n' >"$work/appunti.txt"
list='Scaletta Interventi'

# A first start without a file, then a second one with a file.
"$exe" >"$work/first.log" 2>&1 &
first=$!
pids+=("$first")
wait_windows '^Verbalux$' 1
timeout 30 "$exe" "$work/seduta.wav" >"$work/second.log" 2>&1 || fail "the second start did not end with 0"
wait_windows "$list" 1
kill -0 "$first" 2>/dev/null || fail "the first bar ended"
[ "$(windows '^Verbalux$')" -eq 1 ] || fail "a second bar appeared"
shot handed-over
echo "[${SECONDS} s] second start: handed over"

# A non-media file dropped on the bar: the open closes the recording and
# reports the file.
bar_y=760
drag() {
  : >"$work/drag.log"
  "$drag_source" "$1" >"$work/drag.log" 2>&1 &
  local src=$!
  pids+=("$src")
  wait_windows '^drag-source$' 1
  local win X Y WIDTH HEIGHT pressed= accepted= deadline
  win=$(find_windows --onlyvisible --name '^drag-source$' | head -1)
  # Pressed where the window is on the screen now: the window manager may
  # still be moving it to its place when it becomes visible.
  deadline=$((SECONDS + 30))
  while [ -z "$pressed" ] && [ "$SECONDS" -lt "$deadline" ]; do
    eval "$(xdotool getwindowgeometry --shell "$win")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) mousedown 1
    for _ in $(seq 20); do grep -q pressed "$work/drag.log" && pressed=1 && break; sleep 0.1; done
    [ -n "$pressed" ] || xdotool mouseup 1
  done
  [ -n "$pressed" ] || fail "the drag source never saw the press"
  local x0=$((X + WIDTH / 2)) y0=$((Y + HEIGHT / 2))
  for i in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $((x0 + (640 - x0) * i / 8)) $((y0 + (bar_y - y0) * i / 8))
  done
  deadline=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$deadline" ]; do
    grep -q accepted "$work/drag.log" && accepted=1 && break
    xdotool mousemove_relative -- 1 0
    sleep 0.1
  done
  [ -n "$accepted" ] || fail "the bar did not accept the drag"
  xdotool mouseup 1
  for _ in $(seq 100); do grep -q dropped "$work/drag.log" && break; sleep 0.1; done
  grep -q 'dropped [1-9]' "$work/drag.log" || fail "the drop did not reach the bar"
  drag_source_pid=$src
}
# The source serves the dropped data until the bar has read it, after its
# drag has ended, as a file manager does: it goes only once the bar acted.
drag_done() {
  kill "$drag_source_pid" 2>/dev/null || true
  wait "$drag_source_pid" 2>/dev/null || true
}
drag "$work/appunti.txt"
wait_windows '^Verbalux$' 2 # the bar and the message
wait_windows "$list" 0
shot dropped-text
box=$(find_windows --onlyvisible --name '^Verbalux$' | while read -r w; do
  size=$(xdotool getwindowgeometry "$w" 2>/dev/null | awk '/Geometry/ {print $2}') || continue
  [ -z "$size" ] || [ "$size" = 1280x80 ] || echo "$w"
done | head -1)
[ -n "$box" ] || fail "no message box"
xdotool windowactivate --sync "$box" key Return
wait_windows '^Verbalux$' 1
drag_done
echo "[${SECONDS} s] dropped text file: reported"

drag "$work/seduta.wav"
wait_windows "$list" 1
drag_done
shot dropped-recording
echo "[${SECONDS} s] dropped recording: opened"

kill "$first"
wait "$first" 2>/dev/null || true
wait_windows '^Verbalux$' 0

# A first start with a file opens it.
"$exe" "$work/seduta.wav" >"$work/direct.log" 2>&1 &
pids+=($!)
wait_windows "$list" 1
echo "[${SECONDS} s] start with a file: opened"
echo PASS
