#!/usr/bin/env bash
# The program starts on a desktop (run under with_desktop.sh) with its bar
# docked along the bottom edge, 80 px high, and the work area loses that strip.
set -euo pipefail
exe=$1
log=$(mktemp)
"$exe" >"$log" 2>&1 &
vpid=$!
trap 'kill "$vpid" 2>/dev/null || true; rm -f "$log"' EXIT

# The window manager may take a moment to place the bar, more on a busy machine.
geometry=""
workarea=""
for _ in $(seq 150); do
  geometry=$(xwininfo -root -tree 2>/dev/null | awk '/"Verbalux": \("verbalux"/ {print $(NF-1), $NF}' | head -1)
  workarea=$(xprop -root _NET_WORKAREA | sed 's/.*= //' | cut -d, -f1-4)
  # Size and absolute position; the position relative to a frame varies.
  case "$geometry" in 1280x80+*" +0+720") [ "$workarea" = "0, 0, 1280, 720" ] && break ;; esac
  sleep 0.1
done
echo "bar: $geometry"
echo "work area: $workarea"
case "$geometry" in
  1280x80+*" +0+720") ;;
  *) echo "FAIL: the bar is not docked at the bottom, 80 px high"; cat "$log"; exit 1 ;;
esac
[ "$workarea" = "0, 0, 1280, 720" ] || { echo "FAIL: the strip is not reserved"; exit 1; }
kill -0 "$vpid" || { echo "FAIL: the bar exited"; exit 1; }
echo "PASS"
