#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build, one after the other on one core
# at low priority, each from its seed corpus for RUNS executions, and prints
# per target: executions, seconds, coverage (cov/ft) and findings.
# Usage: run.sh BUILD_DIR [RUNS] [TARGET...]
set -euo pipefail

build=$(cd "$1" && pwd)
runs=${2:-10000000}
shift $(( $# > 1 ? 2 : 1 ))
here=$(cd "$(dirname "$0")" && pwd)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(header_file row_checks sync_file interventions text_language files_command_line
    bar_command_line)
fi

out="$build/fuzz"
mkdir -p "$out"
summary="$out/summary.txt"
printf '%-20s %12s %8s %8s %8s %s\n' target executions seconds cov ft findings | tee "$summary"
status=0
for t in "${targets[@]}"; do
  bin="$build/tests/fuzz/fuzz_$t"
  [ -x "$bin" ] || { echo "run.sh: $bin is missing (make fuzz builds it)" >&2; exit 1; }
  work="$out/corpus/$t"
  artifacts="$out/artifacts/$t"
  mkdir -p "$work" "$artifacts"
  log="$out/$t.log"
  # The command-line targets print help and usage errors: their output goes.
  # Inputs stay small (a file of a dozen rows, a paragraph, a command line):
  # the readers' paths are all reached at that size, and many more runs fit.
  quiet=()
  max_len=256
  case "$t" in *command_line) quiet=(-close_fd_mask=3) ;; esac
  start=$(date +%s)
  set +e
  nice -n 10 "$bin" "$work" "$here/corpus/$t" -runs="$runs" -max_len=$max_len -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/" "${quiet[@]}" \
    >"$log" 2>&1
  rc=$?
  set -e
  seconds=$(( $(date +%s) - start ))
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  findings=$(find "$artifacts" -type f | wc -l)
  [ $rc -eq 0 ] || status=1
  printf '%-20s %12s %8s %8s %8s %s\n' "$t" "${execs:-?}" "$seconds" "${cov:-?}" "${ft:-?}" \
    "$findings$([ $rc -eq 0 ] || echo " (exit $rc, see $log)")" | tee -a "$summary"
done
exit $status
