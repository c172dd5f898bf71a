#!/usr/bin/env bash
# Usage: bash scripts/shake.sh [RUNS]
# Runs the test command RUNS times (3 by default) while stress-ng keeps every core busy, to shake
# out tests whose timing holds only on an idle machine: CI's machine may be busy, and a window
# test that races its own watcher or bounds a wait too tightly fails there first. Each run's time
# and result, the machine's load and every test that Wine's breakdown made run again are printed
# at the end; the runs' whole output is kept in build/shake/.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

runs=${1:-3}
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "usage: bash scripts/shake.sh [RUNS]" >&2; exit 2; }
PACKAGES=(stress-ng)
ensure_packages
cd "$ROOT"
logs="$ROOT/build/shake"
mkdir -p "$logs"
rm -f "$logs/reruns.log"

# The load is bounded in time as well as stopped at the end, so that a killed script leaves no
# busy cores behind for long.
cores=$(nproc)
stress-ng --cpu "$cores" --timeout "$((runs * 150))m" >"$logs/stress-ng.log" 2>&1 &
stress=$!
trap 'kill "$stress" 2>/dev/null || true' EXIT

results=() failed=0
for ((i = 1; i <= runs; i++)); do
  echo "== run $i of $runs, under stress-ng --cpu $cores (output: build/shake/run$i.log)"
  # The rerun logs grow with every run of the suites; each run here starts them empty.
  rm -f build/*/Testing/wine-breakdowns.log
  start=$SECONDS rc=0
  bash scripts/test.sh >"$logs/run$i.log" 2>&1 || rc=$?
  read -r load1 _ </proc/loadavg
  results+=("$(printf 'run %d: %s after %d s; 1-minute load at its end %s' "$i" \
    "$( ((rc == 0)) && echo passed || echo "FAILED (exit $rc)")" $((SECONDS - start)) "$load1")")
  ((rc == 0)) || failed=$((failed + 1))
  for f in build/*/Testing/wine-breakdowns.log; do
    [[ -f $f ]] && sed "s|^|  run $i, ${f%%/Testing/*}: |" "$f" >>"$logs/reruns.log"
  done
done

echo "== results"
printf '%s\n' "${results[@]}"
echo "== each suite's runs: tests run, tests a breakdown of Wine or the emulator broke and made run again, their names"
cat "$logs/reruns.log" 2>/dev/null || echo "  none"
((failed == 0))
