#!/usr/bin/env bash
# Starts the bar. Without a desktop session it starts a private Xvfb display
# with a small window manager, so the bar can still be seen (screenshots).
set -euo pipefail
build=${1:-build}
exe="$build/src/verbalux"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display found; starting a private Xvfb (screenshots with: import -window root shot.png)"
  exec xvfb-run -a -s "-screen 0 1280x800x24" bash -c "openbox >/dev/null 2>&1 & exec \"$exe\""
fi
exec "$exe"
