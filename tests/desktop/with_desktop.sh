#!/usr/bin/env bash
# Runs a command on a private X display (Xvfb, 1280x800) with openbox as the
# window manager, then tears both down. Usage: with_desktop.sh command [args...]
set -euo pipefail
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
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.05; done
[ -s "$tmp/display" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -1 "$tmp/display")"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$tmp"
openbox --sm-disable >"$tmp/wm.log" 2>&1 &
wpid=$!
# The window manager is ready once it publishes the work area.
for _ in $(seq 200); do
  xprop -root _NET_WORKAREA 2>/dev/null | grep -q '=' && break
  sleep 0.05
done
xprop -root _NET_WORKAREA 2>/dev/null | grep -q '=' || {
  echo "FAIL: the window manager did not start"
  cat "$tmp/wm.log"
  exit 1
}
"$@"
