#!/usr/bin/env bash
# The bar's heap over 50 opens of the demo meeting (mp3 and avi alternating)
# through the controller, with the real media engine and a headless office.
# Makes the demo meeting first when it is missing.
set -euo pipefail
build=${1:-build}
driver="$build/bench/reopen_driver"
if [ ! -x "$driver" ]; then
  echo "reopen_driver not built (LibreOffice SDK missing?)"
  exit 0
fi
bash scripts/demo.sh "$build"
export XDG_CACHE_HOME XDG_CONFIG_HOME
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
XDG_CACHE_HOME="$dir/cache" XDG_CONFIG_HOME="$dir/config" "$driver" --opens "${OPENS:-50}" demo
