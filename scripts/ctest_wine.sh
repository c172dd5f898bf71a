#!/usr/bin/env bash
# Runs a Windows tree's tests under Wine through ctest, and tells a breakdown of Wine itself
# apart from a failure of Morvane's:
#   scripts/ctest_wine.sh <build tree> <ctest arguments for that tree...>
# A failed test counts as broken by Wine when none of its checks failed and its output shows one
# of Wine's own breakdowns (WINE_BREAKDOWNS below: a Wine program that smashed its stack, the
# emulation that lost its guest, a client that lost its server, a loader that found no kernel32,
# a test that ended itself on a step of Wine's that never came to an end, which it says with
# "Wine broke down: "), or when its process stood still as a whole: the test programs say when
# their hang report is due ("hang report: armed, due N s into each test"; tests/wine/HangReport.cpp),
# and a test that ran past that time without the whole report, which a thread of its own writes
# straight to the output and which asks Wine only for the process's windows, had that thread
# stopped too, which no code of Morvane's or of the test can do (seen under the emulator: a test
# ended at ctest's bound with nothing after its first line),
# or when the test program crashed after GoogleTest had reported every one of its checks passed,
# so in the process's end (seen once in about 600 runs of the 32-bit Wine, in a unit test that
# starts no program and whose code runs clean under ASan and valgrind natively), or when the test
# program never got as far as GoogleTest's first line, so that none of Morvane's code ran (Wine
# did not get it going within the test's time: seen in the 32-bit runs under emulation on a
# loaded machine, for tests as trivial as the prefix check). Only those tests are run again: once
# where 32-bit programs run natively, up to twice where they run under the emulator
# (MORVANE_X86_WAY=emulated, set by scripts/lib.sh), which breaks down by itself more often. A
# test with a failed check, a check of Morvane's above all, is never run again and fails the
# script, whatever else its output shows, but for four lines. One is "wine client error", a thread
# of the test's that lost its connection to Wine's server, after which nothing Wine answers in that
# process holds (seen under the emulator: the window's making failed in the test's set-up after
# that line). Another is "qemu: uncaught target signal", the emulator ending the process on a
# signal that Wine did not take: Wine turns every fault of a Windows program into an exception of
# its own and reports it ("wine: Unhandled page fault ..."), so this one is Wine's own handler
# lost (seen in CI: the window's making failed in a test's set-up, then this line). A third is
# "Inconsistency detected by ld.so", the emulated Linux loader's own assertion, which fails in
# Wine's loading and unloading of its Linux libraries under the emulator (seen with a check of a
# started program failing before it); Windows code never reaches that loader. And "Unhandled
# illegal instruction", an instruction that Wine's program (Morvane's built for any i686 or the
# test's) was handed and its processor could not take: the compiler emits none such, and under
# the emulator a started morvane.exe met one and never ended, failing the check that waited on it. No code of
# Morvane's or of the test can cut any of them; such a test is run again as the others, and only a run
# of it that passes counts, so a fault of Morvane's that fails every run still fails the script.
# A test whose whole process stood still, as above, is run again on the same terms though a check
# failed before it stood still (seen under the emulator on a loaded machine: the shell could not
# make a test's shortcut, and the process then stood still until ctest's bound). A breakdown may
# leave the prefix's server or Wine's background services broken for every program started
# after it (there, two tests in a row stood still in the same call of the shell): before each
# round of running again, whatever Wine runs in the tree's prefixes is ended and each prefix's
# server and services are started anew. Every run adds a line to
# <build tree>/Testing/wine-breakdowns.log (tests run, tests Wine broke, their names), so that how
# often Wine breaks a run can be read there; the first run's ctest log is kept beside ctest's own
# as Testing/Temporary/FirstRun.log.
set -uo pipefail

tree=$1
shift
WINE_BREAKDOWNS='stack smashing detected|qemu: uncaught target signal|Unhandled illegal instruction|Inconsistency detected by ld\.so|wine client error|could not load kernel32\.dll|wineserver: .*(crash|died|failed)|^Wine broke down: '

log="$tree/Testing/Temporary/LastTest.log"

# "name<TAB>status<TAB>wine" for each test in ctest's log: status passed or failed, wine "yes"
# when the test's output shows a breakdown of Wine's.
outcomes() {
  awk -v pattern="$WINE_BREAKDOWNS" '
    /^[0-9]+\/[0-9]+ Test: / { name = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", name); wine = "no"; passed = 0; checks = ""; started = 0; due = 0; begun = 0; reported = 0; took = 0; lost = 0 }
    /^Output:$/ { inside = 1; next }
    /^<end of output>$/ { inside = 0; next }
    inside {
      if ($0 ~ pattern) wine = "yes"
      if ($0 ~ /wine client error|qemu: uncaught target signal|Unhandled illegal instruction|Inconsistency detected by ld\.so/) lost = 1
      if ($0 ~ /^hang report: armed, due [0-9]+ s/) { due = $0; sub(/^hang report: armed, due /, "", due); due += 0 }
      if ($0 ~ /^hang report: this test starts [0-9]+ s/) { begun = $0; sub(/^hang report: this test starts /, "", begun); begun += 0 }
      if ($0 ~ /^hang report: end$/) reported = 1
      if ($0 ~ /^Running main\(\) from |^\[==========\] /) started = 1
      if ($0 ~ /^\[  PASSED  \] / && checks == "") checks = "passed"
      if ($0 ~ /^\[  FAILED  \] / || $0 ~ /: Failure$/) checks = "failed"
      next
    }
    /^Test Passed\.$/ { passed = 1 }
    /^Test time = / { took = $4 + 0 }
    /^"[^"]*" end time:/ && name != "" {
      if (!passed && (checks == "passed" || !started)) wine = "yes"
      # Past the time of the report on the last test begun, and some seconds more for writing it, and no
      # report: the whole process stood still, a check that failed before it with it.
      if (!passed && due > 0 && !reported && took >= begun + due + 5) { wine = "yes"; lost = 1 }
      if (checks == "failed" && !lost) wine = "no"
      print name "\t" (passed ? "passed" : "failed") "\t" wine; name = ""
    }
  ' "$log"
}

# How many times a test Wine broke is run again.
reruns=1
[[ ${MORVANE_X86_WAY:-} == emulated ]] && reruns=2

# Reads ctest's log of the run just ended into `broken` (failed by Wine's breakdown) and `other`
# (failed any other way), and adds the run's line to the breakdown log.
read_run() {
  local line name result wine results
  mapfile -t results < <(outcomes)
  broken=() other=() ran=()
  for line in "${results[@]}"; do
    IFS=$'\t' read -r name result wine <<<"$line"
    ran+=("$name")
    [[ $result == failed ]] || continue
    if [[ $wine == yes ]]; then broken+=("$name"); else other+=("$name"); fi
  done
  echo "$(date -u +%FT%TZ) ran ${#results[@]} broken-by-wine ${#broken[@]}${broken:+ ${broken[*]}}" \
    >>"$tree/Testing/wine-breakdowns.log"
  total=${#results[@]}
}

# ctest lists each test program's tests (--gtest_list_tests) under Wine before it runs any, and
# a listing that Wine broke (under the emulator it once hung after printing every name) ends the
# whole ctest run with no test run at all. The tests are listed first, and a listing that fails
# is tried again, up to twice natively and four times emulated (one more than a broken test, as
# a listing is a run of every test program in turn); each program's names, once listed, are kept
# by ctest until it changes, so a try lists only what the last one did not. Before each new try,
# whatever Wine still runs in the prefix the listing uses (the tree's wine.sh picks it the same
# way) is ended and its server started again; where Wine could not even load its own kernel32,
# the prefix is made anew. A listing that fails every time is left to the run below to report.
here=$(cd "$(dirname "$0")" && pwd)
start_wine=${MORVANE_START_WINE:-$here/start_wine.sh}
prefix="$tree/wineprefix${MORVANE_WINE_VERSION:+-$MORVANE_WINE_VERSION}"
mkdir -p "$tree/Testing/Temporary"
listing="$tree/Testing/Temporary/Listing.log"
listings=$((reruns * 2 + 1))
for ((try = 0; try < listings; try++)); do
  ctest "$@" -N >"$listing" 2>&1 && break
  echo "$(date -u +%FT%TZ) listing broken-by-wine" >>"$tree/Testing/wine-breakdowns.log"
  echo "== listing the tests failed ($((try + 1)) of at most $listings tries)" \
    "$(grep -m1 -E "Result: |$WINE_BREAKDOWNS" "$listing")"
  anew=()
  grep -q 'could not load kernel32\.dll' "$listing" && anew=(--anew)
  ((try + 1 < listings)) && sh "$start_wine" "$prefix" "${anew[@]}"
done

status=0
rm -f "$log"
ctest "$@" || status=$?
[[ -f "$log" ]] || exit "$status"  # no test ran: ctest itself failed, or there were none
cp "$log" "$tree/Testing/Temporary/FirstRun.log" 2>/dev/null || true

broken=() other=() ran=() total=0
read_run
if ((status != 0 && ${#other[@]} == 0 && ${#broken[@]} == 0)); then
  exit "$status"  # ctest itself failed, not a test
fi
# Ends whatever Wine runs in each of the tree's prefixes and starts its server and services
# again, each with the Windows version and the display its tests use (the tree's wine.sh reads
# MORVANE_DISPLAY_<version>, nt for Wine's default).
restart_prefixes() {
  local path version display
  for path in "$tree"/wineprefix "$tree"/wineprefix-*; do
    [[ ${path##*/} != *.* && -f $path/system.reg ]] || continue
    version=${path##*/wineprefix}
    version=${version#-}
    display=MORVANE_DISPLAY_${version:-nt}
    (
      [[ -z ${!display:-} ]] || export DISPLAY=${!display}
      if [[ -n $version ]]; then export MORVANE_WINE_VERSION=$version; else unset MORVANE_WINE_VERSION; fi
      sh "$start_wine" "$path"
    )
  done
}

failed=("${other[@]}")
for ((round = 1; round <= reruns && ${#broken[@]}; round++)); do
  echo "== Wine itself broke ${#broken[@]} of $total tests; running those again" \
    "($round of at most $reruns): ${broken[*]}"
  restart_prefixes
  # Every character that means something to a regular expression is escaped: a parameterised
  # test's name holds "GetParam() = 144", whose parentheses would otherwise match nothing.
  # shellcheck disable=SC2016 # the $ is sed's, not the shell's
  regex=$(printf '%s\n' "${broken[@]}" | sed 's/[][\\.*^$()+?{}|]/\\&/g' | paste -sd '|')
  # The same arguments, narrowed to the tests Wine broke; ctest takes the last -R.
  again=("${broken[@]}")
  status=0
  ctest "$@" -R "^($regex)\$" || status=$?
  read_run
  failed+=("${other[@]}")
  ((status == 0)) && broken=()
  # A test that was to run again and did not (its name not picked by the expression) has not
  # passed: it fails the script rather than going by unseen.
  for name in "${again[@]}"; do
    if ! printf '%s\n' "${ran[@]}" | grep -qxF -- "$name"; then
      echo "== $name was to run again and did not" >&2
      failed+=("$name")
    fi
  done
done
failed+=("${broken[@]}")
if ((${#failed[@]})); then
  echo "== failed: ${failed[*]}" >&2
  exit 1
fi
exit 0
