# The Wine settings every script and every Windows-side test run share: no debug channels, no
# Mono or Gecko installers when a prefix is made, no crash debugger where a Windows program
# loads it (under emulation winedbg never ends and keeps the prefix's server alive; the debugger
# Wine starts on a crash is turned off in each prefix's registry, scripts/prepare_prefix.sh, as
# this override does not reach it), no menu builder (Wine starts it for every shortcut saved, to mirror the shortcut into
# the Linux desktop: the tests save many, and each would be one more emulated program that can
# break down beside a test), and a HOME for Wine's caches when the environment has none. Sourced
# by scripts/lib.sh, scripts/prepare_prefix.sh and each build tree's wine.sh, so it stays plain
# POSIX sh.
#
# WINE is the loader to run programs with. MORVANE_WINE_ARCH=win32 selects the 32-bit one, for
# pure 32-bit prefixes; otherwise the 64-bit one, called by its path: once wine32 is installed,
# plain `wine` starts the 32-bit loader first, which cannot run a 64-bit prefix.
# shellcheck shell=sh
export HOME="${HOME:-/root}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=,winedbg.exe=d,winemenubuilder.exe=d"
if [ "${MORVANE_WINE_ARCH:-win64}" = win32 ]; then
  WINE=/usr/lib/wine/wine
  export WINEARCH=win32
else
  WINE=/usr/lib/wine/wine64
  export WINEARCH=win64
fi
export WINE
export WINELOADER="$WINE"
