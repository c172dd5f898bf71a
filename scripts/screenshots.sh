#!/usr/bin/env bash
# Renders each of the three tabs to docs/tab-<n>-<name>-<dpi>dpi.png under Xvfb at 96 DPI, the
# three again at 144 DPI, the first at 192 DPI, the Settings tab with the system menu open
# (docs/system-menu.png) and with the menu of a right click on it (docs/tabs-menu.png), and the
# Settings tab at 96 and 192 DPI without Tahoma, in a prefix into which none of Wine's fonts were
# copied (docs/tab-2-settings-<dpi>dpi-without-wine-fonts.png): the 32-bit exe users get, in its
# pure 32-bit
# prefix with Wine reporting itself as Windows 98 (as scripts/run.sh runs it), each inside a Wine
# virtual desktop so that Wine draws caption and frame. Where the virtual desktop does not come up
# (under emulation it has crashed), the window is taken from the bare X display instead, without
# the caption. On a machine that cannot run 32-bit programs, the 64-bit exe is shown.
#   scripts/screenshots.sh
set -euo pipefail
source "$(dirname "$0")/lib.sh"

ensure_packages
if ensure_wine32; then
  WIN_BUILD="$ROOT/build/win32"
  export MORVANE_WINE_ARCH=win32
  # shellcheck source=scripts/wine_env.sh
  source "$ROOT/scripts/wine_env.sh"
  use_wine_version win98
  build windows-x86 morvane select_tab >/dev/null
else
  build windows-x64 morvane select_tab >/dev/null
fi
ensure_display
start_wine
trap 'timeout 60 "$WINE" reg delete "HKCU\\Control Panel\\Desktop" /v LogPixels /f >/dev/null 2>&1 || true; stop_wine' EXIT

bin="$WIN_BUILD/bin"
names=(welcome settings correction)
suffix=""  # after the DPI in a tab's file name
shoot() {  # shoot <dpi> <tab> [menu|tabsmenu]: with a menu open over the tab
  local dpi=$1 tab=$2 menu=${3:-} size=640x600
  ((dpi <= 144)) || size=860x820  # the window, caption and all, with a little room around it
  local out="$ROOT/docs/tab-$((tab + 1))-${names[$tab]}-${dpi}dpi$suffix.png"
  local extra=()
  case $menu in
    menu) out="$ROOT/docs/system-menu.png" extra=(menu) ;;
    tabsmenu) out="$ROOT/docs/tabs-menu.png" extra=(tabsmenu) ;;
  esac
  timeout 60 "$WINE" reg add "HKCU\\Control Panel\\Desktop" /v LogPixels /t REG_DWORD /d "$dpi" /f \
    >/dev/null 2>&1
  timeout 60 "$WINE" explorer "/desktop=shot,$size" "$bin/select_tab.exe" "$(winpath "$bin/morvane.exe")" "$tab" 5000 "${extra[@]}" >/dev/null 2>&1 &
  local pid=$!
  sleep 4
  if xwininfo -root -tree | grep -q '"shot - Wine desktop"'; then
    import -window root -crop "$size+0+0" +repage "$out"
    wait "$pid" || true
  else
    wait "$pid" || true
    echo "  the virtual desktop did not come up; taking the window from the bare display"
    timeout 60 "$WINE" "$bin/select_tab.exe" "$(winpath "$bin/morvane.exe")" "$tab" 5000 "${extra[@]}" >/dev/null 2>&1 &
    pid=$!
    # An emulated start may take longer than the hold above: the window is waited for.
    local id="" tries
    for ((tries = 0; tries < 60; tries++)); do
      sleep 0.5
      id=$(xwininfo -root -tree | awk '/"Morvane": \("morvane.exe"/ {print $1; exit}')
      [[ -z $id ]] || break
    done
    sleep 1.5  # painted, and the menu open
    if [[ -n $menu ]]; then
      # The menu is a window of its own: the whole display, trimmed to what is on it.
      import -window root -trim +repage "$out"
    else
      import -window "${id:-root}" "$out"
    fi
    wait "$pid" || true
  fi
  echo "wrote ${out#"$ROOT"/}"
}
# Puts the prefix's DPI back and ends its server.
leave_prefix() {
  timeout 60 "$WINE" reg delete "HKCU\\Control Panel\\Desktop" /v LogPixels /f >/dev/null 2>&1 || true
  wineserver -k 2>/dev/null || true
}
mkdir -p "$ROOT/docs"
for tab in 0 1 2; do shoot 96 "$tab"; done
for tab in 0 1 2; do shoot 144 "$tab"; done
shoot 192 0
shoot 96 1 menu
shoot 96 1 tabsmenu

# A system without Tahoma, and without "MS Sans Serif" too: a prefix of its own into which none
# of Wine's fonts are copied, so that every face the window asks for falls back to a wider one.
leave_prefix
export WINEPREFIX="$WINEPREFIX-without-wine-fonts" MORVANE_WINE_FONTS=none
start_wine
suffix=-without-wine-fonts
shoot 96 1
shoot 192 1
