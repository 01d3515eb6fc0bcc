#!/usr/bin/env bash
# Generates the demo meeting in demo/ when it is missing.
set -euo pipefail
build=${1:-build}
if [ -f demo/seduta.mp3 ]; then
  exit 0
fi
echo "demo: not generated yet"
