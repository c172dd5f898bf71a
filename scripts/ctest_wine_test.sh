#!/usr/bin/env bash
# Checks which failed tests scripts/ctest_wine.sh runs again, against a stand-in ctest that
# replays prepared logs: a breakdown of Wine's or the emulator's is run again (once natively, up
# to twice emulated), a failed check never, whatever else the test's output shows.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/tree/Testing/Temporary" "$work/logs"

# The stand-in: its n-th call copies the n-th prepared log into place as ctest's, and fails
# when that log holds a failed test.
# Its listings (ctest -N) fail the first $LISTING_FAILS times, hung or, with LISTING_SAYS set,
# printing that line, and while they do, so does a run, as ctest does when listing a test
# program fails: exit 8, no test run, no log.
cat >"$work/bin/ctest" <<'STANDIN'
#!/usr/bin/env bash
listed=$(cat "$CTEST_WORK/listings" 2>/dev/null || echo 0)
if [[ " $* " == *" -N "* ]]; then
  echo $((listed + 1)) >"$CTEST_WORK/listings"
  ((listed >= LISTING_FAILS)) ||
    { echo "${LISTING_SAYS:-Result: Process terminated due to timeout}"; exit 8; }
  exit 0
fi
((listed > LISTING_FAILS)) || { rm -f "$CTEST_WORK/tree/Testing/Temporary/LastTest.log"; exit 8; }
n=$(($(cat "$CTEST_WORK/calls" 2>/dev/null || echo 0) + 1))
echo "$n" >"$CTEST_WORK/calls"
log="$CTEST_WORK/tree/Testing/Temporary/LastTest.log"
cp "$CTEST_WORK/run/$n.log" "$log"
# Narrowed by -R (the last one counts, as with ctest), a log whose test the expression does not
# pick is a run of no test at all.
regex="" previous=""
for argument in "$@"; do
  [[ $previous == -R ]] && regex=$argument
  previous=$argument
done
if [[ -n $regex ]] && ! sed -n 's/^[0-9]*\/[0-9]* Test: //p' "$log" | grep -qE -- "$regex"; then
  : >"$log"
  exit 0
fi
! grep -q '^Test Failed\.$' "$log"
STANDIN
chmod +x "$work/bin/ctest"
# The stand-in for scripts/start_wine.sh notes each restart of the listing's prefix.
cat >"$work/start_wine.sh" <<'STANDIN'
echo "$*" >>"$CTEST_WORK/starts"
STANDIN

# One test's entry in ctest's log: log <file> <passed|failed> <output lines...>; the test is
# $NAME, else nt.Suite.Case.
log() {
  local file=$1 result=$2 name=${NAME:-nt.Suite.Case}
  shift 2
  {
    echo "1/1 Test: $name"
    echo "Output:"
    printf '%s\n' "$@"
    echo "<end of output>"
    echo "Test time = ${TOOK:-2.04} sec"
    if [[ $result == passed ]]; then echo "Test Passed."; else echo "Test Failed."; fi
    echo "\"$name\" end time: Dec 13 03:00 UTC"
  } >"$work/logs/$file"
}
log pass passed "[  PASSED  ] 1 test."
log qemu failed "[ RUN      ] Suite.Case" "qemu: uncaught target signal 11 (Segmentation fault)"
log smash failed "[ RUN      ] Suite.Case" "*** stack smashing detected ***: terminated"
log server failed "[ RUN      ] Suite.Case" "wine client error:1d: write: Bad file descriptor"
log at_end failed "[  PASSED  ] 1 test."
log hung_dialog failed "Running main() from gtest_main.cc" "[ RUN      ] Suite.Case" "Wine broke down: the system's Open dialog, asked for, never came up"
log check_then_hung failed "x.cpp:3: Failure" "Wine broke down: the system's Open dialog, asked for, never came up"
log check failed "[ RUN      ] Suite.Case" "x.cpp:3: Failure" "[  FAILED  ] Suite.Case"
# A set-up whose window was not made once a thread of the test had lost Wine's server, or before
# the emulator ended the process on a signal Wine did not take, as seen under the emulator.
log check_and_qemu failed "x.cpp:97: Failure" "qemu: uncaught target signal 11 (Segmentation fault)"
log check_then_lost failed "x.cpp:97: Failure" "wine client error:790: read: Bad file descriptor"
log check_then_crash failed "x.cpp:3: Failure" "*** stack smashing detected ***: terminated"
log check_and_loader failed "x.cpp:423: Failure" \
  "Inconsistency detected by ld.so: dl-close.c: 484: _dl_close_worker: Assertion \`imap->l_type == lt_loaded' failed!"
# A started morvane.exe that the emulator gave an instruction it could not take, after which the
# test's check on that program failed, as seen under the emulator.
log check_and_illegal failed "x.cpp:197: Failure" \
  "wine: Unhandled illegal instruction at address 7F81DD7C (thread 0530), starting debugger..."
# A parameterised test, whose name ctest's expression must take as it stands, parentheses and all.
dpi="nt.Window/EveryDpi.EveryLabelHoldsItsText/144Dpi  # GetParam() = 144"
NAME=$dpi log dpi_qemu failed "[ RUN      ] Suite.Case" "qemu: uncaught target signal 11 (Segmentation fault)"
NAME=$dpi log dpi_pass passed "[  PASSED  ] 1 test."
# A test ended at ctest's bound: its process stood still as a whole when the hang report that a
# thread of its own writes never came, or never came to its end; one that said where it stood,
# one whose program has no report, and one that failed before the report was due are failures of
# the test.
armed="hang report: armed, due 95 s into each test"
main="Running main() from gtest_main.cc"
TOOK=120.11 log frozen failed "$main" "$armed" "[ RUN      ] Suite.Case"
TOOK=120.11 log hung failed "$main" "$armed" "[ RUN      ] Suite.Case" \
  "hang report: the test has not ended after 95 s; its process's windows, top first:" \
  "hang report: end"
TOOK=120.11 log begun failed "$main" "$armed" "[ RUN      ] Suite.Case" \
  "hang report: the test has not ended after 95 s; its process's windows, top first:"
TOOK=120.11 log unarmed failed "$main" "[ RUN      ] Suite.Case"
TOOK=3.50 log early failed "$main" "$armed" "[ RUN      ] Suite.Case"
# A check that failed, after which the whole process stood still, as seen under the emulator on a
# loaded machine when the shell could not make a test's shortcut.
TOOK=120.10 log check_then_frozen failed "$main" "$armed" "[ RUN      ] Suite.Case" \
  "x.cpp:549: Failure"
# A program that runs many tests in one process: the test that stood still started 60 s into the
# run, so its report was due at 155 s; another whose last test started 200 s in failed a check 10
# s later, long before its report, and stood still nowhere.
TOOK=170.20 log group_frozen failed "$main" "$armed" "hang report: this test starts 0 s into the run" \
  "[ RUN      ] Suite.First" "[       OK ] Suite.First" "hang report: this test starts 60 s into the run" \
  "[ RUN      ] Suite.Case"
TOOK=210.40 log group_long failed "$main" "$armed" "hang report: this test starts 200 s into the run" \
  "[ RUN      ] Suite.Case" "x.cpp:3: Failure" "[  FAILED  ] Suite.Case"

# way, the logs of the calls in turn, the exit code and the number of calls expected; a way
# written way:N has its first N listings fail, hung, and way:Nk has them fail as Wine does in a
# prefix it cannot start programs in. After each failed listing but the last, the prefix is
# started again, and made anew when Wine could not load its kernel32.
cases=(
  "native  pass                   0 1"
  "native  qemu pass              0 2"
  "native  smash smash pass       1 2"
  "emulated qemu server pass      0 3"
  "emulated qemu smash qemu pass  1 3"
  "emulated at_end pass           0 2"
  "emulated hung_dialog pass      0 2"
  "native  check_then_hung pass   1 1"
  "emulated check pass            1 1"
  "emulated check_and_qemu pass   0 2"
  "emulated check_and_qemu check_and_qemu check_and_qemu 1 3"
  "emulated check_and_loader pass 0 2"
  "emulated check_and_loader check_and_loader check_and_loader 1 3"
  "emulated check_and_illegal pass 0 2"
  "emulated check_and_illegal check_and_illegal check_and_illegal 1 3"
  "emulated qemu check_then_crash pass 1 2"
  "native  check_then_lost pass   0 2"
  "emulated check_then_lost check_then_lost check_then_lost 1 3"
  "native:2 pass                 0 1"
  "emulated:4 qemu pass          0 2"
  "native:3 pass                 8 0"
  "emulated:5 pass               8 0"
  "emulated:2k qemu pass         0 2"
  "native:3k pass                8 0"
  "emulated frozen pass          0 2"
  "emulated begun pass           0 2"
  "native  hung pass             1 1"
  "emulated unarmed pass         1 1"
  "emulated early pass           1 1"
  "emulated check_then_frozen pass 0 2"
  "native  check_then_frozen check_then_frozen 1 2"
  "emulated group_frozen pass     0 2"
  "native  group_long pass        1 1"
  "emulated dpi_qemu dpi_pass     0 2"
  "emulated dpi_qemu pass         1 2"
)
failures=0
for row in "${cases[@]}"; do
  read -r -a fields <<<"$row"
  way=${fields[0]%%:*} calls=${fields[-1]} code=${fields[-2]}
  listing_fails=0 says="" anew=""
  [[ ${fields[0]} == *:* ]] && listing_fails=${fields[0]#*:}
  if [[ $listing_fails == *k ]]; then
    listing_fails=${listing_fails%k} anew=" --anew"
    says="wine: could not load kernel32.dll, status c0000135"
  fi
  tries=3
  [[ $way == emulated ]] && tries=5
  starts_expected=$((listing_fails < tries ? listing_fails : tries - 1))
  runs=("${fields[@]:1:${#fields[@]}-3}")
  rm -rf "$work/run" "$work/calls" "$work/listings" "$work/starts" \
    "$work/tree/Testing/wine-breakdowns.log"
  mkdir "$work/run"
  for i in "${!runs[@]}"; do cp "$work/logs/${runs[i]}" "$work/run/$((i + 1)).log"; done
  status=0
  CTEST_WORK=$work PATH="$work/bin:$PATH" MORVANE_X86_WAY=$way LISTING_FAILS=$listing_fails \
    LISTING_SAYS=$says MORVANE_START_WINE="$work/start_wine.sh" \
    bash "$here/ctest_wine.sh" "$work/tree" --preset any >/dev/null 2>&1 || status=$?
  starts=$(cat "$work/starts" 2>/dev/null || true)
  starts_wanted=$(for ((i = 0; i < starts_expected; i++)); do echo "$work/tree/wineprefix$anew"; done)
  if [[ $starts != "$starts_wanted" ]]; then
    echo "ctest_wine.sh, $row: prefix started again as [$starts], not [$starts_wanted]" >&2
    failures=$((failures + 1))
  fi
  seen=$(cat "$work/calls" 2>/dev/null || echo 0)
  logged=$(grep -vc ' listing ' "$work/tree/Testing/wine-breakdowns.log" || true)
  if [[ $status != "$code" || $seen != "$calls" || $logged != "$calls" ]]; then
    echo "ctest_wine.sh, $row: exit $status after $seen runs, $logged logged" >&2
    failures=$((failures + 1))
  fi
done

# Before a test runs again, each of the tree's prefixes (not one being made, nor a lock) has its
# Wine ended and started anew, with the display its tests use; a run with nothing to run again
# starts none.
mkdir -p "$work/tree/wineprefix" "$work/tree/wineprefix-win95" "$work/tree/wineprefix-win95.new"
touch "$work/tree/wineprefix/system.reg" "$work/tree/wineprefix-win95/system.reg" \
  "$work/tree/wineprefix-win95.new/system.reg" "$work/tree/wineprefix-win95.lock"
cat >"$work/start_wine.sh" <<'STANDIN'
echo "$* ${MORVANE_WINE_VERSION:-default} $DISPLAY" >>"$CTEST_WORK/starts"
STANDIN
for runs in "qemu pass" "pass"; do
  rm -rf "$work/run" "$work/calls" "$work/listings" "$work/starts"
  mkdir "$work/run"
  read -r -a logs <<<"$runs"
  for i in "${!logs[@]}"; do cp "$work/logs/${logs[i]}" "$work/run/$((i + 1)).log"; done
  CTEST_WORK=$work PATH="$work/bin:$PATH" MORVANE_X86_WAY=emulated LISTING_FAILS=0 \
    MORVANE_START_WINE="$work/start_wine.sh" DISPLAY=:1 MORVANE_DISPLAY_win95=:3 \
    MORVANE_WINE_VERSION=win98 bash "$here/ctest_wine.sh" "$work/tree" --preset any \
    >/dev/null 2>&1 || true
  wanted=""
  [[ $runs == "qemu pass" ]] &&
    wanted=$(printf '%s\n' "$work/tree/wineprefix default :1" "$work/tree/wineprefix-win95 win95 :3")
  starts=$(cat "$work/starts" 2>/dev/null || true)
  if [[ $starts != "$wanted" ]]; then
    echo "ctest_wine.sh, runs $runs: prefixes started again as [$starts], not [$wanted]" >&2
    failures=$((failures + 1))
  fi
done

((failures == 0)) || exit 1
echo "ctest_wine.sh: ${#cases[@]} cases passed, and the prefixes' restarts"
