#!/usr/bin/env bash
# On a Wayland session (weston with Xwayland) the bar, started with no
# platform chosen, comes up as an X11 window, opens the demo meeting and
# starts Writer as an X11 program too: docking, the global keys, the pointer
# lock and the window captions all go through X11.
#   wayland_session_test.sh VERBALUX BUILD_DIR SOURCE_DIR [--nested] [SHOTS_DIR]
# By default weston runs headless. That compositor has no keyboard or pointer
# to send from: XTEST keys sent into its Xwayland reach no window (no X11
# window has the focus), and XTEST pointer motion made Xwayland 22.1 abort.
# With --nested (run under with_desktop.sh) weston runs as a window of the
# private X display instead; keys sent there are weston's own keyboard, and
# the global key "Sincronizza", pressed while Writer has the focus, records
# a row.
set -euo pipefail
for cmd in weston Xwayland xdotool xprop xwininfo import soffice; do
  command -v "$cmd" >/dev/null || { echo "FAIL: $cmd is missing (scripts/deps.sh installs it)"; exit 1; }
done
exe=$1
build=$(realpath "$2")
source=$(realpath "$3")
nested=0
if [ "${4:-}" = --nested ]; then
  nested=1
  shift
fi
work=$(mktemp -d)
chmod 700 "$work"
shots=${4:-$work/shots}
mkdir -p "$shots"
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

# The demo meeting, made before the session starts.
bash "$source/scripts/demo.sh" "$build" "$work/demo" >"$work/demo.log" 2>&1 || fail "no demo"

# Xwayland listens in the usual folder, which only an X server run before
# would have made.
[ -d /tmp/.X11-unix ] || mkdir -m 1777 /tmp/.X11-unix
export XDG_RUNTIME_DIR=$work XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
backend=headless-backend.so
if [ "$nested" = 1 ]; then
  [ -n "${DISPLAY:-}" ] || fail "--nested needs the private X display of with_desktop.sh"
  backend=x11-backend.so
  outer=$DISPLAY
fi
weston --backend=$backend --xwayland --socket=wayland-test --idle-time=0 \
  --width=1280 --height=760 --log="$work/weston.log" >/dev/null 2>&1 &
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
source "$(dirname "${BASH_SOURCE[0]}")/find_windows.sh"
# The windows are waited for only while the bar runs.
still_waiting() { kill -0 "$bar" 2>/dev/null || fail "the bar ended"; }
unset QT_QPA_PLATFORM GDK_BACKEND
"$exe" "$work/demo/seduta.mp3" >"$work/bar.log" 2>&1 &
bar=$!
pids+=("$bar")
wait_window window 300 --onlyvisible --name '^Verbalux$'
[ -n "$window" ] || fail "the bar has no X11 window on $display"
xprop -id "$window" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DOCK ||
  fail "the bar's X11 window is not a dock: $(xprop -id "$window" _NET_WM_WINDOW_TYPE)"
echo "bar: X11 window $window on $display"

# Writer, with the demo's transcript, is an X11 window of the same display.
wait_window writer 600 --onlyvisible --name 'seduta\.doc'
[ -n "$writer" ] || fail "Writer has no X11 window on $display: $(xwininfo -root -tree | grep -c '"')"
echo "Writer: X11 window $writer \"$(xdotool getwindowname "$writer")\""
# The office was told to stay on X11 whatever toolkit it picks.
office=$(pgrep -f "name=verbalux-$bar-" | head -1 || true)
[ -n "$office" ] || fail "no office process of the bar"
tr '\0' '\n' <"/proc/$office/environ" >"$work/office-environment"
grep -q '^WAYLAND_DISPLAY=' "$work/office-environment" && fail "the office was given WAYLAND_DISPLAY"
grep -qx 'GDK_BACKEND=x11' "$work/office-environment" || fail "the office has no GDK_BACKEND=x11"
if [ "$nested" = 0 ]; then
  echo PASS
  exit 0
fi

# "Sincronizza" by its global key on weston's keyboard, while Writer (the
# window weston focuses) has it: a row is recorded and its line turns yellow.
saw=$work/demo/seduta.saw
sleep 1
DISPLAY=$outer import -window root "$shots/wayland-opened.png"
DISPLAY=$outer xdotool key ctrl+alt+s
for _ in $(seq 100); do
  [ -s "$saw" ] && break
  sleep 0.1
done
[ -s "$saw" ] || fail "Ctrl+Alt+S on weston's keyboard recorded no row"
rows=$("$build/tools/verbalux-files" unscramble --kind sync "$saw")
echo "row after Ctrl+Alt+S: $rows"
sleep 1
DISPLAY=$outer import -window root "$shots/wayland-captured.png"
echo PASS
