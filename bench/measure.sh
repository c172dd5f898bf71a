#!/usr/bin/env bash
# Measures the exes users run under Wine against two bare yardsticks, each figure the median of
# several runs, the exe and its yardstick run in turn so that both see the same machine; every
# time is taken inside Wine from CreateProcess on (tools/launch_win.cpp):
#   headless     `morvane.exe "x.mvs"` (a setting file without a game) to its end and its registry
#                editor's, against bench/bare_import_win.cpp, which writes the same patch into the
#                Windows directory, runs the system's regedit on it hidden and answers its question
#                until it ends (target: ratio at most 1.15)
#   interactive  start until the window is up and idle (WaitForInputIdle), against
#                bench/bare_window_win.cpp, a bare window of the same size with a tab strip
#                (target: ratio at most 1.15)
#   memory       peak working set of both, beside each time (target for the headless run: at most
#                the yardstick's and 2 MB, where no emulator is counted)
#   size         both release exes (target: 32-bit at most 200 KB, 64-bit at most 300 KB)
# The 32-bit exe, the one users get, runs as Windows 98 in its pure 32-bit prefix; the 64-bit one
# in the 64-bit prefix, beside it. Where 32-bit programs are emulated (qemu-user), their times
# hold the emulator's, which is why exe and yardstick alternate and the median is taken.
#   bench/measure.sh [runs] [headless|interactive|size ...]     (default: 7 runs, all)
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"
runs=${1:-7}
shift || true
what=("$@")
((${#what[@]})) || what=(headless interactive size)
tools=(morvane launch bare_import bare_window)

ensure_packages
build windows-x64 "${tools[@]}" >/dev/null
wine32=true
ensure_wine32 || wine32=false
$wine32 && build windows-x86 "${tools[@]}" >/dev/null
trap stop_wine EXIT

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
summary=()

# measure <label>: the measurements asked for, with $WINE and $WINEPREFIX set for the tree in $bin
measure() {
  local label=$1 setting patch
  setting="$(winpath "$ROOT/examples/quake.mvs")"
  # run_once [--until-idle] <exe> <argument>: prints "<elapsed ms> <peak KB>"
  run_once() {
    local idle=()
    if [[ $1 == --until-idle ]]; then idle=(--until-idle); shift; fi
    "$WINE" "$bin/launch.exe" "${idle[@]}" "$(winpath "$bin/$1")" "$2" |
      awk '/^elapsed_ms/ {print $2, $6}'
  }
  # compare <name> <target> <end|idle> <exe> <argument> <yardstick> <argument>
  compare() {
    local name=$1 target=$2 mode=$3 subject=$4 subject_arg=$5 yard=$6 yard_arg=$7
    local opts=() st=() sm=() yt=() ym=() t m a b ratio
    [[ $mode == idle ]] && opts=(--until-idle)
    run_once "${opts[@]}" "$subject" "$subject_arg" >/dev/null  # warm the prefix and file cache
    run_once "${opts[@]}" "$yard" "$yard_arg" >/dev/null
    for _ in $(seq "$runs"); do
      read -r t m < <(run_once "${opts[@]}" "$subject" "$subject_arg"); st+=("$t"); sm+=("$m")
      read -r t m < <(run_once "${opts[@]}" "$yard" "$yard_arg"); yt+=("$t"); ym+=("$m")
    done
    a=$(printf '%s\n' "${st[@]}" | median); b=$(printf '%s\n' "${yt[@]}" | median)
    ratio=$(awk -v a="$a" -v b="$b" 'BEGIN {printf "%.2f", a / b}')
    echo "$name: morvane.exe ${st[*]} ms (median $a); $yard ${yt[*]} ms (median $b)"
    echo "$name: ratio $ratio (target <= $target)"
    local mem ymem limit=""
    mem=$(printf '%s\n' "${sm[@]}" | median)
    ymem=$(printf '%s\n' "${ym[@]}" | median)
    [[ $mode != end ]] || limit=$(awk -v y="$ymem" 'BEGIN {print y + 2048}')
    echo "$name: peak memory morvane.exe $mem KB, $yard $ymem KB${limit:+ (target <= $limit KB)}"
    summary+=("$(printf '%-12s %-20s %7s ms %7s ms  %5s (<= %s)  %6s KB %6s KB%s' "$label" "$name" \
      "$a" "$b" "$ratio" "$target" "$mem" "$ymem" "${limit:+ (<= $limit)}")")
  }
  echo "== $label"
  for w in "${what[@]}"; do
    case $w in
      headless)
        # The yardstick imports the very patch the exe writes.
        run_once morvane.exe "$setting" >/dev/null
        patch="$bin/../bench-patch.reg"
        cp "$WINEPREFIX/drive_c/windows/scrap.reg" "$patch"
        compare headless 1.15 end morvane.exe "$setting" bare_import.exe "$(winpath "$patch")" ;;
      interactive) compare "interactive start" 1.15 idle morvane.exe - bare_window.exe - ;;
      size)
        local size limit
        size=$(stat -c %s "$bin/morvane.exe")
        limit=$([[ $label == 32-bit* ]] && echo 204800 || echo 307200)
        echo "size: ${bin#"$ROOT"/}/morvane.exe $size bytes (target <= $limit)"
        summary+=("$(printf '%-12s %-20s %d bytes (<= %d)' "$label" size "$size" "$limit")") ;;
      *) echo "unknown measurement: $w" >&2; exit 2 ;;
    esac
  done
}

if $wine32; then
  X86_MODES=(win98)  # only the prefix measured here is started
  start_x86_wine
  use_x86_wine win98
  bin="$ROOT/build/win32/bin"
  measure "32-bit as 98"
  wineserver -k 2>/dev/null || true
fi
export MORVANE_WINE_ARCH=win64
# shellcheck source=scripts/wine_env.sh
source "$ROOT/scripts/wine_env.sh"
unset MORVANE_WINE_VERSION
export WINEPREFIX="$WIN_BUILD/wineprefix"
ensure_display
start_wine
bin="$WIN_BUILD/bin"
measure "64-bit"

echo "== summary (medians of $runs runs${MORVANE_X86_WAY:+; 32-bit programs run $MORVANE_X86_WAY})"
printf '%-12s %-20s %10s %10s  %s  %s\n' exe measurement morvane yardstick ratio \
  "peak memory: morvane, yardstick"
printf '%s\n' "${summary[@]}"
