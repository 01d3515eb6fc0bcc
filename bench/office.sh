#!/usr/bin/env bash
# Figures of the Writer link (start to linked, sync step, re-highlighting,
# captures through the bar, opening a recording and opening another one with
# the office kept running) on a generated ~300-page document and the demo
# meeting, with a headless private office. Makes the demo meeting first when
# it is missing.
set -euo pipefail
build=${1:-build}
shift || true
driver="$build/bench/office_driver"
if [ ! -x "$driver" ]; then
  echo "office_driver not built (LibreOffice SDK missing?)"
  exit 0
fi
bash scripts/demo.sh "$build"
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$driver" --demo demo "$@"
