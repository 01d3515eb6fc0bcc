#!/usr/bin/env bash
# Runs a command on a private X display (Xvfb, 1280x800) with openbox as the
# window manager, then tears both down.
#   with_desktop.sh [--need PROGRAM]... command [args...]
# Every desktop test reads the screen back with xprop, xwininfo and xdotool;
# --need names a further program the command runs. A missing one fails the
# test at once, by name, instead of leaving it to wait for a window that
# never comes.
set -euo pipefail
missing=()
need() {
  for p in "$@"; do command -v "$p" >/dev/null || missing+=("$p"); done
}
need Xvfb openbox xprop xwininfo xdotool
while [ "${1:-}" = --need ]; do
  need "$2"
  shift 2
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "FAIL: missing program(s): ${missing[*]} (make deps installs them)"
  exit 1
fi
tmp=$(mktemp -d)
cleanup() {
  [ -n "${wpid:-}" ] && kill "$wpid" 2>/dev/null || true
  [ -n "${xpid:-}" ] && kill "$xpid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

exec 3>"$tmp/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
exec 3>&-
# Xvfb writes the display number and a newline once it accepts connections;
# reading before the newline could catch half of the number.
ready() { [ "$(wc -l < "$tmp/display")" -ge 1 ]; }
for _ in $(seq 200); do ready && break; sleep 0.05; done
ready || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -1 "$tmp/display")"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$tmp"
# The window manager is ready once it publishes the work area; on a busy
# machine it may fail to start at the first attempt.
for attempt in 1 2 3; do
  openbox --sm-disable >"$tmp/wm.log" 2>&1 &
  wpid=$!
  for _ in $(seq 100); do
    xprop -root _NET_WORKAREA 2>/dev/null | grep -q '=' && break 2
    kill -0 "$wpid" 2>/dev/null || break
    sleep 0.05
  done
  kill "$wpid" 2>/dev/null || true
done
xprop -root _NET_WORKAREA 2>/dev/null | grep -q '=' || {
  echo "FAIL: the window manager did not start"
  cat "$tmp/wm.log"
  exit 1
}
"$@"
