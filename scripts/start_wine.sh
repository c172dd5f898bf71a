#!/bin/sh
# Makes a prefix ready (scripts/prepare_prefix.sh) and keeps its wineserver running until it is
# ended, with Wine's background services already up:
#   scripts/start_wine.sh <prefix> [--anew]
# Whatever Wine still runs in the prefix is ended first, so that a start after a hung program
# begins clean; --anew also throws the prefix away and makes it again, for one in which Wine can
# no longer start a program.
#
# Wine's background services start with the first program and live on. They are started here,
# with their output going nowhere: started under ctest they would inherit its pipes and keep a
# test's output open long after the test itself has ended. Bounded (three times as long under
# the emulator): a Wine that hangs here fails the tests that follow rather than stopping the
# caller.
prefix="$1"
# shellcheck source=scripts/wine_env.sh
. "$(dirname "$0")/wine_env.sh"
export WINEPREFIX="$prefix"
scale=1
[ "${MORVANE_X86_WAY:-}" = emulated ] && scale=3

if [ -d "$prefix" ]; then
  wineserver -k 2>/dev/null
  timeout $((30 * scale)) wineserver -w 2>/dev/null
fi
[ "${2:-}" = --anew ] && rm -rf "$prefix"
sh "$(dirname "$0")/prepare_prefix.sh" "$prefix" --idle || exit 1
wineserver -p 2>/dev/null || true  # already running is fine
timeout $((60 * scale)) "$WINE" cmd.exe /c exit >/dev/null 2>&1 </dev/null || true
