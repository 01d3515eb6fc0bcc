#!/usr/bin/env bash
# On a Wayland session (a headless weston with Xwayland) the bar, started with
# no platform chosen, still comes up as an X11 window: docking, the global keys
# and the pointer lock all go through X11.
#   wayland_session_test.sh VERBALUX
set -euo pipefail
exe=$1
work=$(mktemp -d)
chmod 700 "$work"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  for f in "$work"/*.log; do echo "--- $f"; cat "$f"; done
  exit 1
}

# Xwayland listens in the usual folder, which only an X server run before
# would have made.
[ -d /tmp/.X11-unix ] || mkdir -m 1777 /tmp/.X11-unix
export XDG_RUNTIME_DIR=$work XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
weston --backend=headless-backend.so --xwayland --socket=wayland-test --idle-time=0 \
  --log="$work/weston.log" >/dev/null 2>&1 &
pids+=($!)
display=
for _ in $(seq 100); do
  display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" \
    2>/dev/null | head -1 || true)
  [ -n "$display" ] && [ -S "$work/wayland-test" ] && break
  sleep 0.1
done
[ -n "$display" ] || fail "weston did not offer Xwayland"

# The session as a Wayland desktop presents it; no platform chosen.
export WAYLAND_DISPLAY=wayland-test XDG_SESSION_TYPE=wayland DISPLAY=$display
unset QT_QPA_PLATFORM
"$exe" >"$work/bar.log" 2>&1 &
bar=$!
pids+=("$bar")
window=
for _ in $(seq 300); do
  window=$(xdotool search --onlyvisible --name '^Verbalux$' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  kill -0 "$bar" 2>/dev/null || fail "the bar ended"
  sleep 0.1
done
[ -n "$window" ] || fail "the bar has no X11 window on $display"
xprop -id "$window" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DOCK ||
  fail "the bar's X11 window is not a dock: $(xprop -id "$window" _NET_WM_WINDOW_TYPE)"
echo "bar: X11 window $window on $display"
echo PASS
