#!/usr/bin/env bash
# Installs the Debian packages Verbalux needs to build, run and test.
# Idempotent: does nothing when every package is already installed.
# `deps.sh fuzz` adds what only `make fuzz` needs: clang, its libFuzzer and
# sanitizer runtimes, and the symbolizer for the sanitizers' reports.
set -euo pipefail

FUZZ_PACKAGES=(clang libclang-rt-dev llvm)

PACKAGES=(
  # build
  cmake ninja-build g++ pkg-config ccache clang-format
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # GUI
  qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev libx11-xcb-dev libxfixes-dev
  libx11-dev xfonts-base
  # Qt's own buttons and dialogs in Italian
  qt6-translations-l10n
  # media engine
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  gstreamer1.0-plugins-ugly gstreamer1.0-libav gstreamer1.0-alsa gstreamer1.0-tools
  gstreamer1.0-plugins-base-apps libfftw3-dev
  # subtitles drawn over video (textoverlay), for the export tests
  gstreamer1.0-x
  # playback through the sound server users have, for the tests and benchmarks
  # (GStreamer's PulseAudio output is in plugins-good): a private PulseAudio, and
  # PipeWire with its PulseAudio service and session manager (on a bus of its own)
  pulseaudio pulseaudio-utils pipewire-bin pipewire-pulse wireplumber
  dbus-daemon libglib2.0-bin
  # word processor
  libreoffice-writer libreoffice-dev
  # test media and documents; fc-match picks the demo video's font
  ffmpeg sox espeak-ng fontconfig
  # automatic synchronisation: its synthesiser, and another one for its tests
  libespeak-ng-dev festival festvox-itapc16k festvox-italp16k
  # meetings in other languages: English and Finnish festival voices
  festvox-kallpc16k festvox-us-slt-hts festvox-suopuhe-lj
  # desktop tests: the display and its window manager, xprop and xwininfo,
  # pointer and keys, screenshots (import, convert, compare), OCR in English,
  # another program's window; xvfb-run (make run without a display) needs xauth
  xvfb openbox x11-utils xdotool imagemagick tesseract-ocr tesseract-ocr-eng xterm xauth
  # a Wayland session: the bar must still come up on X11 under it
  weston xwayland qt6-wayland
  # installed files and exports checked by the tests; the manual page
  desktop-file-utils appstream libxml2-utils man-db
  # the benchmarks' CPU meter (/usr/bin/time)
  time
  # make package: the Debian package's library dependencies (dpkg-shlibdeps)
  dpkg-dev
  # the package checked against Debian's policy
  lintian
  # the published transcript page's tests: the browser, and node for
  # puppeteer-core (tests/publish/package.json), which drives it
  chromium nodejs
)

if [ "${1:-}" = fuzz ]; then
  PACKAGES+=("${FUZZ_PACKAGES[@]}")
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

publish_modules() {
  # puppeteer-core from the lock file, for the system chromium (no browser
  # download); npm comes with nodejs from some sources and apart in Debian.
  local dir
  dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/publish"
  if ! command -v npm >/dev/null; then
    $SUDO apt-get install -y -q --no-install-recommends npm
  fi
  if [ ! -f "$dir/node_modules/.package-lock.json" ] ||
    [ "$dir/package-lock.json" -nt "$dir/node_modules/.package-lock.json" ]; then
    echo "deps: installing puppeteer-core for the page tests"
    (cd "$dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
  fi
}

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

if [ ${#missing[@]} -eq 0 ]; then
  echo "deps: all ${#PACKAGES[@]} packages present"
  publish_modules
  exit 0
fi

echo "deps: installing ${#missing[@]} missing packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
publish_modules
