#!/usr/bin/env bash
# Figures of the Writer link (start to linked, sync step, re-highlighting) on a
# generated ~300-page document, with a headless private office.
set -euo pipefail
build=${1:-build}
driver="$build/bench/office_driver"
if [ ! -x "$driver" ]; then
  echo "office_driver not built (LibreOffice SDK missing?)"
  exit 0
fi
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$driver"
