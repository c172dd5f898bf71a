#!/usr/bin/env bash
# All tests: the formats of the sources and scripts, and the rules by which a Windows-side test
# broken by Wine is run again; then the portable core natively (ASan + UBSan); then the 64-bit
# Windows tree under Wine (unit tests again, the window, and the built exe end to end), while the
# 32-bit release exe, the one users get, is built (twice, to show the same sources give the same
# bytes) with its test tree, and the portable core runs under valgrind and a minute of fuzzing;
# then every Windows-side suite on that exe in pure 32-bit prefixes as Wine's default (NT), as
# Windows 98 and as Windows 95, side by side (two at a time where 32-bit programs are emulated),
# or, where 32-bit programs cannot run, the 64-bit exe as Windows 98 instead; then a check of both
# release exes' imports and sizes, and the release package built from the exes that were tested.
# Which test runs in which way, and why, is written in tests/wine/CMakeLists.txt; each part's
# time is printed at the end.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

part_name="" part_start=0 part_times=()
part() {  # part <name>: ends the part before it and starts this one
  end_part
  part_name=$1 part_start=$SECONDS
  echo "== $1"
}
end_part() {
  [[ -z "$part_name" ]] || part_times+=("$(printf '%5d s  %s' $((SECONDS - part_start)) "$part_name")")
  part_name=""
}

part "packages"
ensure_packages
wine32=true
ensure_wine32 || wine32=false
cd "$ROOT"

part "formats: clang-format and shellcheck"
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror "${sources[@]}"
mapfile -t shell_scripts < <(git ls-files '*.sh' '*.sh.in' .ci/run)
shellcheck "${shell_scripts[@]}"

part "which failed Windows-side tests are run again, and when a test's run ends"
bash "$ROOT/scripts/ctest_wine_test.sh"
bash "$ROOT/scripts/wine_sh_test.sh"

part "native"
build native
ctest --preset native

# The exe users get, built once; its test tree copies it in unchanged, runs every suite on it,
# and, once all have passed, records its checksum for the package (scripts/package.sh). The same
# commit must link to the same bytes, so that anyone can check a released exe against its source:
# a second tree of the same settings builds it again, and the two must match. Where 32-bit
# programs run, the test tree is built and each way's prefix made. Each step's time is printed.
tested_sum="$X86_TESTS/tested-morvane.exe.sha256"
rm -f "$tested_sum"
# step <name>: prints the time since the step before, in the form the part times are read in.
step_start=$SECONDS
step() { printf '%5d s  %s\n' $((SECONDS - step_start)) "$1"; step_start=$SECONDS; }
i686_builds() {
  step_start=$SECONDS
  build windows-x86
  step "windows i686: the release exe"
  rm -rf "$ROOT/build/win32-again"
  build windows-x86-again
  cmp "$ROOT/build/win32/bin/morvane.exe" "$ROOT/build/win32-again/bin/morvane.exe" ||
    { echo "two builds of the same sources gave different exes" >&2; return 1; }
  step "windows i686: the release exe built again, byte for byte the same"
  if $wine32; then
    build windows-x86-tests
    cmp "$ROOT/build/win32/bin/morvane.exe" "$X86_TESTS/bin/morvane.exe"
    step "windows i686: the test tree (i686, POSIX threads)"
    make_x86_prefixes
    step "windows i686: the prefixes of the three ways"
  fi
}

# The native tree's runs under valgrind and the fuzzer need nothing of Wine; they take the time
# the 64-bit suites spend waiting on Wine's windows and programs, after the i686 builds.
native_beside() {
  bash "$ROOT/scripts/valgrind.sh"
  step "native, under valgrind's memcheck"
  bash "$ROOT/scripts/fuzz.sh" 60
  step "fuzzing the setting-file reader and the number conversion (60 s)"
}

part "windows x86_64 (under Wine), with the i686 builds, valgrind and the fuzzer beside it"
ensure_display
$wine32 && x86_displays
trap stop_wine EXIT
# The 64-bit suites spend most of their time waiting on Wine's windows and programs: the i686
# trees are built, the 32-bit prefixes made and the native tree run under valgrind and the fuzzer
# meanwhile, their output kept until they end. They start with the 64-bit build, since together
# they take longer than the suites. They run at a lower priority: a test that waits on Wine's
# programs must not be starved while they run (a test thread kept off the processors can take in
# the news of a short-lived program only once it has ended, too late to name it in its trail).
beside_log="$ROOT/build/i686-builds.log"
mkdir -p "$ROOT/build"
(renice -n 10 -p "$BASHPID" >/dev/null && i686_builds && native_beside) >"$beside_log" 2>&1 &
beside=$!
status=0
if build windows-x64 && start_wine; then
  bash "$ROOT/scripts/ctest_wine.sh" "$WIN_BUILD" --preset windows-x64 || status=$?
else
  status=1
fi
beside_status=0
wait "$beside" || beside_status=$?
echo "== the i686 builds, valgrind and the fuzzer, beside the 64-bit suites:"
if ((beside_status != 0)); then
  cat "$beside_log"
  echo "== a part beside the 64-bit suites failed" >&2
  exit 1
fi
mapfile -t beside_times < <(grep -E '^ +[0-9]+ s  ' "$beside_log")
printf '%s\n' "${beside_times[@]}"
part_times+=("${beside_times[@]/%/ (beside the 64-bit suites)}")
((status == 0)) || exit "$status"

# On Windows 95, 98 and ME the exe takes the ways chosen by the platform id (the save that moves
# the old file aside). The 32-bit exe, the only one those systems run, is tested in them below;
# where 32-bit programs cannot run here, the 64-bit exe runs them end to end instead, with Wine
# reporting itself as Windows 98.
if ! $wine32; then
  part "windows x86_64 again, with Wine reporting itself as Windows 98"
  use_wine_version win98
  start_wine
  bash "$ROOT/scripts/ctest_wine.sh" "$WIN_BUILD" --preset windows-x64 \
    -R '^(CommandLine|StartedPrograms|SafeSave|window_tests)'
  wineserver -k || true
fi
WINEPREFIX="$WIN_BUILD/wineprefix" wineserver -k || true

if $wine32; then
  sum=$(cd "$X86_TESTS/bin" && sha256sum morvane.exe)

  part "windows i686 under 32-bit Wine: as NT, as Windows 98 and as Windows 95"
  start_x86_wine
  use_x86_wine nt  # test discovery runs in the default prefix
  # Under the emulator, three ways side by side broke down far more often (crashed guests,
  # smashed stacks, a lost wineserver), and a long process more often than a short one: there two
  # ways run at a time, and the window tests' suites each in a process of their own.
  # Labels are regular expressions to ctest: each is matched whole.
  how=(-LE '^bysuite$')
  if [[ ${MORVANE_X86_WAY:-} == emulated ]]; then
    echo "== 32-bit programs are emulated: two ways at a time, a process for each window suite"
    how=(-j 2 -LE '^grouped$')
  fi
  bash "$ROOT/scripts/ctest_wine.sh" "$X86_TESTS" --preset windows-x86-tests "${how[@]}"
  [[ $(cd "$X86_TESTS/bin" && sha256sum morvane.exe) == "$sum" ]] ||
    { echo "morvane.exe changed while its tests ran" >&2; exit 1; }
  echo "$sum" >"$tested_sum"
fi

part "release exes"
bash "$ROOT/scripts/check_release.sh"
python3 "$ROOT/scripts/check_icons.py" build/win64/bin/morvane.exe build/win32/bin/morvane.exe

part "release package"
bash "$ROOT/scripts/package.sh"
end_part

echo "== times"
printf '%s\n' "${part_times[@]}"
