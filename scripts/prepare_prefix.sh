#!/bin/sh
# Makes a Wine prefix ready for this project's programs; every script and each build tree's
# wine.sh call it before they use a prefix:
#   scripts/prepare_prefix.sh <prefix> [--idle]
# A missing prefix is created quietly (its first-run messages would spoil test discovery), once
# even when several callers ask at the same time, and with MORVANE_WINE_VERSION set (win98, say)
# Wine then reports itself as that version of Windows.
#
# A prefix is made beside its place and moved there only once Wine has finished making it. Wine
# marks a prefix up to date before it fills it, so one whose making was cut short (a bound
# reached under the emulator on a loaded machine) looks whole, and every program started in it
# afterwards ends at once with "could not load kernel32.dll". Such a prefix is never left in
# place: the making is tried again, up to three times, and if that fails too there is no
# prefix, so the next caller tries once more rather than every test failing on a broken one.
#
# Wine's own fonts are copied into its windows\Fonts, where every Wine build finds them (unless
# MORVANE_WINE_FONTS=none: a prefix without them shows the window as a system without its faces
# does, in the wider face the font mapper falls back to). Some
# builds do not load the fonts of their own data folder; a face the window asks for (Tahoma,
# "MS Sans Serif") then comes out as a Linux font with other metrics, and labels lose their last
# line. Both kinds are copied: "MS Sans Serif" has no outlines, and Wine takes a TrueType file
# without outlines (ms_sans_serif.ttf) only from its own data folder, so in the prefix the face
# comes from sserife.fon, the file the prefix's font list names for it. Only what is missing is
# added, and each file appears whole (copied aside, then renamed).
prefix="$1"
# shellcheck source=scripts/wine_env.sh
. "$(dirname "$0")/wine_env.sh"

# Xvfb has no window manager. Wine hands each top-level window with a caption to the window
# manager it expects, and every time such a window is hidden or destroyed (a closed message box,
# the registry editor's answered question, a test's window) it then waits 2 s for that manager's
# answer, which never comes: most of a window test's time, and seconds of every Apply. Windows
# that Wine manages itself behave the same, without the wait.
# And a Windows program that crashes ends at once: by default Wine starts its debugger on it,
# which under the emulator stands still for good (and the DLL override in wine_env.sh does not
# stop it), holding the crashed test's output until ctest's bound. An empty debugger command
# starts nothing.
quieten() {
  timeout 60 "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f &&
    timeout 60 "$WINE" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
      /v Debugger /d '' /f
}

# Whether the prefix $1 has been quietened (its registry as last written).
quietened() {
  grep -q '^"Managed"="N"' "$1/user.reg" 2>/dev/null &&
    grep -q '^"Debugger"=""' "$1/system.reg" 2>/dev/null
}

# Makes a prefix in $1; fails unless Wine ended its making by itself and the prefix holds the
# system's own libraries. Every wait is bounded, so that a Wine program that hangs does not stop
# the caller: under the emulator Wine's start-up program now and then hangs for good while it
# makes a prefix that it made in 15 to 45 s the time before, so a making that reaches the bound
# is not waited for longer but tried again. With MORVANE_PREFIX_TEMPLATE naming a quietened
# prefix of Wine's default version whose server has ended, the new prefix is a copy of it (Wine
# keeps no prefix's own path inside it), which under the emulator saves Wine's start-up program
# and its hangs.
make_prefix() {
  rm -rf "$1"
  if [ -n "${MORVANE_PREFIX_TEMPLATE:-}" ] && quietened "$MORVANE_PREFIX_TEMPLATE" &&
    WINEPREFIX="$MORVANE_PREFIX_TEMPLATE" timeout 30 wineserver -w; then
    cp -a "$MORVANE_PREFIX_TEMPLATE" "$1" || return 1
  else
    WINEPREFIX="$1" timeout 150 "$WINE" wineboot -i || return 1
  fi
  if [ -n "${MORVANE_WINE_VERSION:-}" ]; then
    WINEPREFIX="$1" timeout 60 "$WINE" reg add 'HKCU\Software\Wine' /v Version \
      /d "$MORVANE_WINE_VERSION" /f || return 1
  fi
  quietened "$1" || WINEPREFIX="$1" quieten || return 1
  # The registry is written out when the prefix's server ends; one that does not end by itself
  # is ended, which writes it all the same.
  WINEPREFIX="$1" timeout 120 wineserver -w || WINEPREFIX="$1" wineserver -k
  [ -f "$1/system.reg" ] && [ -f "$1/drive_c/windows/system32/kernel32.dll" ] || return 1
  # A Desktop of its own: where the Linux home has one, Wine links the prefix's to it, and the
  # shortcuts the tests make would land among the user's own files.
  for desktop in "$1"/drive_c/users/*/Desktop; do
    if [ -L "$desktop" ]; then rm -f "$desktop" && mkdir "$desktop"; fi
  done
}

if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    [ -f "$prefix/system.reg" ] && exit 0
    rm -rf "$prefix"
    new="$prefix.new"
    for try in 1 2 3; do
      if make_prefix "$new" >/dev/null 2>&1; then
        mv "$new" "$prefix" && exit 0
      fi
      WINEPREFIX="$new" wineserver -k >/dev/null 2>&1
      echo "== the Wine prefix $prefix could not be made (try $try of 3)" >&2
    done
    rm -rf "$new"
    exit 1
  ) 9>"$prefix.lock" || exit 1
fi

# A prefix made before it was quietened is brought up to date, but only where the caller says
# that nothing of Wine runs in it (--idle): the server writes its registry out when it ends, so
# until then every caller would otherwise add the values again.
if [ "${2:-}" = --idle ] && ! quietened "$prefix"; then
  WINEPREFIX="$prefix" quieten >/dev/null 2>&1
  WINEPREFIX="$prefix" timeout 30 wineserver -w 2>/dev/null
fi

fonts="$prefix/drive_c/windows/Fonts"
[ -d "$fonts" ] && [ "${MORVANE_WINE_FONTS:-}" != none ] || exit 0
for font in /usr/share/wine/fonts/*.ttf /usr/share/wine/fonts/*.fon; do
  [ -f "$font" ] || continue
  name=${font##*/}
  [ -f "$fonts/$name" ] && continue
  cp "$font" "$fonts/.$name.$$" && mv -f "$fonts/.$name.$$" "$fonts/$name"
done
