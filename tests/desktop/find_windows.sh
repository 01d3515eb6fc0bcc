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

# wait_window VAR TRIES [xdotool search options...] PATTERN: waits at most
# TRIES tenths of a second for such a window and puts the first one's id in
# the variable VAR (empty when none came). A script that defines
# still_waiting has it called between tries (to stop early, say, when the
# program it waits for has ended).
wait_window() {
  local -n found=$1
  local tries=$2
  shift 2
  found=
  for _ in $(seq "$tries"); do
    found=$(find_windows "$@" | head -1)
    [ -n "$found" ] && return 0
    if declare -F still_waiting >/dev/null; then still_waiting; fi
    sleep 0.1
  done
}
