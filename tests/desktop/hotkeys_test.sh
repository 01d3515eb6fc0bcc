#!/usr/bin/env bash
# Global keys on a desktop (run under with_desktop.sh): with another program's
# window in front and holding the keyboard focus, the bar's keys still reach
# the bar; NumLock does not matter; the keys are given back when it exits.
# Usage: hotkeys_test.sh verbalux hotkey_probe [shots-folder]
set -euo pipefail
need() {
  for p in "$@"; do command -v "$p" >/dev/null || { echo "FAIL: $p is missing (make deps installs it)"; exit 1; }; done
}
need xterm import convert compare
exe=$1
probe=$2
tmp=$(mktemp -d)
shots=${3:-$tmp}
mkdir -p "$shots"
export XDG_CONFIG_HOME="$tmp/config" XDG_CACHE_HOME="$tmp/cache"
pids=()
# A bar ends the office it started before it exits; its profile goes after.
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null; rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; cat "$tmp/log" 2>/dev/null || true; exit 1; }

xterm -geometry 80x20+100+100 -title other-program &
pids+=($!)
"$exe" >"$tmp/log" 2>&1 &
vpid=$!
pids+=($vpid)

# The bar: the program's window 80 px high (the others are hidden).
bar=""
for _ in $(seq 150); do
  bar=$(xwininfo -root -tree 2>/dev/null |
    awk '/"Verbalux": \("verbalux"/ && / 1280x80\+/ {print $1}' | head -1)
  # Mapped only after its creation handler grabbed the keys.
  [ -n "$bar" ] && xwininfo -id "$bar" | grep -q IsViewable && break
  sleep 0.1
done
[ -n "$bar" ] || fail "the bar did not appear"
source "$(dirname "${BASH_SOURCE[0]}")/find_windows.sh"
wait_window term 300 --name '^other-program$'
[ -n "$term" ] || fail "the other program's window did not appear"
xdotool windowactivate --sync "$term" 2>/dev/null

# The bar as it looks now (the screen's bottom strip, where it docks), and
# whether two such pictures differ.
shot() {
  import -window root "$shots/$1.screen.png"
  convert "$shots/$1.screen.png" -crop 1280x80+0+720 +repage "$shots/$1.png"
}
differs() { [ "$(compare -metric AE "$shots/$1.png" "$shots/$2.png" null: 2>&1 || true)" != 0 ]; }
# Presses a key and waits until the bar looks different from shot $2 (or, with
# "same", the same as it).
press_until() {
  local key=$1 ref=$2 want=$3 name=$4
  xdotool key "$key"
  for _ in $(seq 50); do
    shot "$name"
    if [ "$want" = different ]; then differs "$name" "$ref" && return 0
    else differs "$name" "$ref" || return 0; fi
    sleep 0.1
  done
  fail "after $key the bar did not look $want"
}
# The reference picture: once the bar is painted and stays the same.
for _ in $(seq 50); do
  shot normal
  [ "$(convert "$shots/normal.png" -format '%[fx:mean>0.05]' info:)" = 1 ] && break
  sleep 0.1
done
for _ in $(seq 20); do
  sleep 0.3
  cp "$shots/normal.png" "$shots/previous.png"
  shot normal
  differs normal previous || break
done
focus_is_term() { [ "$(xdotool getwindowfocus)" = "$term" ]; }
focus_is_term || fail "the other program does not have the focus"

press_until ctrl+alt+v normal different faster
echo "ctrl+alt+v: the bar shows the speed"
focus_is_term || fail "the key took the focus from the other program"
"$probe" Ctrl+Alt+V && fail "another client grabbed a key the bar holds"
press_until ctrl+alt+r normal same back
echo "ctrl+alt+r: back to normal speed"

xdotool key Num_Lock
press_until ctrl+alt+v normal different numlock
echo "ctrl+alt+v with NumLock on: the bar shows the speed"
xdotool key Num_Lock

# Exit through the bar's own button, at its right end.
eval "$(xdotool getwindowgeometry --shell "$bar")"
xdotool mousemove $((X + WIDTH - 14)) $((Y + HEIGHT / 2)) click 1
for _ in $(seq 100); do kill -0 "$vpid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$vpid" 2>/dev/null && fail "the bar did not exit"
"$probe" Ctrl+Alt+V || fail "the key was not given back at exit"
"$probe" Ctrl+Alt+S || fail "the key was not given back at exit"
echo "PASS"
