#!/usr/bin/env bash
# The bar ended from outside (run under with_desktop.sh): started with a
# recording whose transcript opens in the office, then sent SIGTERM, it ends
# as with "Esce": the office goes with it and leaves no profile lock behind.
#   ended_by_signal_test.sh VERBALUX [SHOTS_DIR]
set -euo pipefail
exe=$1
shots=${2:-}
work=$(mktemp -d)
bar=
cleanup() {
  [ -n "$bar" ] && kill -KILL "$bar" 2>/dev/null || true
  # An office left behind by a failure is ended by its recorded group.
  for f in "$work"/cache/verbalux/office-profile*/verbalux-office.pid; do
    [ -f "$f" ] && kill -KILL -- "-$(cat "$f")" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config

fail() {
  echo "FAIL: $*"
  for f in "$work"/*.log; do echo "--- $f"; cat "$f"; done
  exit 1
}
shot() { [ -z "$shots" ] || import -window root "$shots/$1.png"; }
# Waits at most $2 seconds for the command in the rest of the arguments.
within() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# A recording and its transcript (converted by an office of its own).
gst-launch-1.0 -q audiotestsrc num-buffers=20 samplesperbuffer=4410 wave=silence \
  ! audio/x-raw,rate=44100,channels=2 ! wavenc ! filesink location="$work/seduta.wav"
printf 'PRESIDENTE. La seduta è aperta.\nCONSIGLIERE. Chiedo la parola.\n' >"$work/seduta.txt"
soffice "-env:UserInstallation=file://$work/convert-profile" --headless --norestore --nologo \
  --nolockcheck "--infilter=Text (encoded):UTF8,LF,Liberation Serif,it-IT" \
  --convert-to doc --outdir "$work" "$work/seduta.txt" >"$work/convert.log" 2>&1 || true
[ -s "$work/seduta.doc" ] || fail "the transcript was not made"

"$exe" "$work/seduta.wav" >"$work/bar.log" 2>&1 &
bar=$!
linked() { xdotool search --onlyvisible --name 'Connesso a Verbalux' >/dev/null 2>&1; }
within 60 linked || fail "the transcript did not open in the office"
profile=$work/cache/verbalux/office-profile
[ -f "$profile/verbalux-office.pid" ] || fail "no office recorded in $profile"
office=$(cat "$profile/verbalux-office.pid")
kill -0 "$office" 2>/dev/null || fail "the office $office is not running"
shot linked
echo "linked: office $office"

kill -TERM "$bar"
ended() { ! kill -0 "$bar" 2>/dev/null; }
within 20 ended || fail "the bar did not end within 20 s of SIGTERM"
status=0
wait "$bar" || status=$?
bar=
[ "$status" -eq 0 ] || fail "the bar ended with status $status, not as with Esce"

# Nothing of the office is left: its group, its windows, its locks.
group_gone() { ! pgrep -g "$office" >/dev/null; }
within 10 group_gone || fail "the office's processes outlived the bar: $(pgrep -a -g "$office")"
! linked || fail "the transcript's window is still on screen"
[ ! -e "$profile/.lock" ] || fail "the office left its profile lock $profile/.lock"
[ ! -e "$profile/verbalux-office.pid" ] || fail "the office's pid file was left behind"
flock -n "$profile/verbalux.lock" true || fail "the profile is still held"
shot ended
echo PASS
