# Shared by the benchmark scripts: a work folder, a 60 s test recording and a
# CPU meter. Source it after setting `set -euo pipefail`.
export JACK_NO_START_SERVER=1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# 60 s of material with speech-like dynamics, as $dir/src.wav and $dir/long.mp3.
make_long_recording() {
  sox -n -r 44100 -c 2 -b 16 "$dir/src.wav" synth 60 pinknoise tremolo 3 60 vol 0.5
  ffmpeg -nostdin -loglevel error -y -i "$dir/src.wav" -c:a libmp3lame -b:a 128k "$dir/long.mp3"
}

# cpu NAME COMMAND...: prints the user+sys CPU seconds the command took.
cpu() {
  /usr/bin/time -f "%U %S" -o "$dir/t.$1" "${@:2}" >/dev/null 2>&1 || true
  awk '{printf "%.2f", $1 + $2}' "$dir/t.$1"
}
