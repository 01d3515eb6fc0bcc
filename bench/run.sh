#!/usr/bin/env bash
# Runs every benchmark and prints its figures.
set -euo pipefail
build=${1:-build}
for b in "$build"/bench/*_bench; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.2
done
for s in bench/*.sh; do
  case "$(basename "$s")" in run.sh|lib.sh|lib_sound.sh) continue ;; esac
  echo "== $(basename "$s")"
  bash "$s" "$build"
done
