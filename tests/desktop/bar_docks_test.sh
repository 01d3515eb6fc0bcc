#!/usr/bin/env bash
# The bar starts on a real X display with a window manager, docked along the
# bottom edge, 80 px high, and the desktop's work area loses that strip.
set -euo pipefail
exe=$1
tmp=$(mktemp -d)
cleanup() {
  [ -n "${vpid:-}" ] && kill "$vpid" 2>/dev/null || true
  [ -n "${wpid:-}" ] && kill "$wpid" 2>/dev/null || true
  [ -n "${xpid:-}" ] && kill "$xpid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

exec 3>"$tmp/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
for _ in $(seq 50); do [ -s "$tmp/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$tmp/display")"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
openbox >/dev/null 2>&1 &
wpid=$!
sleep 0.5
XDG_RUNTIME_DIR="$tmp" "$exe" >"$tmp/out.log" 2>&1 &
vpid=$!

# The window manager may take a moment to place the bar, more on a busy machine.
geometry=""
for _ in $(seq 150); do
  geometry=$(xwininfo -root -tree 2>/dev/null | awk '/"Verbalux": \("verbalux"/ {print $(NF-1), $NF}' | head -1)
  # Size and absolute position; the position relative to a frame varies.
  case "$geometry" in 1280x80+*" +0+720") break ;; esac
  sleep 0.1
done
echo "bar: $geometry"
case "$geometry" in
  1280x80+*" +0+720") ;;
  *) echo "FAIL: the bar is not docked at the bottom, 80 px high"; cat "$tmp/out.log"; exit 1 ;;
esac
workarea=$(xprop -root _NET_WORKAREA | sed 's/.*= //' | cut -d, -f1-4)
echo "work area: $workarea"
[ "$workarea" = "0, 0, 1280, 720" ] || { echo "FAIL: the strip is not reserved"; exit 1; }
kill -0 "$vpid" || { echo "FAIL: the bar exited"; exit 1; }
echo "PASS"
