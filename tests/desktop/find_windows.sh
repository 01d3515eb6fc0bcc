# Sourced by the desktop test scripts.
# find_windows [xdotool search options...] PATTERN: the ids of the windows
# xdotool finds, one a line; nothing when there is none. A window that closes
# while xdotool walks the window tree (the office opens and closes windows of
# its own while it starts) ends xdotool with an X error and a cut list: the
# search is then made again.
find_windows() {
  local out err
  err=$(mktemp)
  for _ in $(seq 50); do
    if out=$(xdotool search "$@" 2>"$err"); then
      break
    fi
    # No X error: there is no such window.
    grep -q 'X Error' "$err" || { out=; break; }
    out=
    sleep 0.05
  done
  rm -f "$err"
  [ -z "$out" ] || printf '%s\n' "$out"
}
