# Shared by the scripts: packages, builds, a display and the Wine prefix.
# shellcheck shell=bash

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=scripts/wine_env.sh
source "$ROOT/scripts/wine_env.sh"
WIN_BUILD="$ROOT/build/win64"
export WINEPREFIX="$WIN_BUILD/wineprefix"
# Under the emulator a crashing Wine program is reported as "core dumped"; where the machine
# allows core files, each crash would also leave the guest's whole memory on disk.
ulimit -c 0

PACKAGES=(cmake ninja-build g++ googletest g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-win32
          g++-mingw-w64-i686-posix wine wine64 fonts-wine xvfb x11-utils imagemagick valgrind clang
          libclang-rt-14-dev clang-format shellcheck)

# Installs whatever of PACKAGES is missing (Debian, as root).
ensure_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "== installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
}

# 32-bit Windows programs (the exe users get) need Debian's 32-bit Wine and, where the kernel
# cannot start 32-bit Linux programs, QEMU's user-mode emulation registered for i386 ELF files
# with binfmt_misc. Does what is missing, once; where something cannot be done (not root, no
# binfmt_misc), says so in one line and returns 1, and the caller goes on without 32-bit runs.
# QEMU's own binfmt configuration for i386: an ELF header of class 32, little endian,
# executable or shared object, machine 3.
I386_MAGIC='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
I386_MASK='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
WINE32_STATUS=""  # "yes" or the reason there are no 32-bit runs, once ensure_wine32 has run
# Once the 32-bit Wine runs, MORVANE_X86_WAY says how 32-bit programs run: "native" or
# "emulated". The test scripts read it: under the emulator a Wine program breaks down by itself
# more often, and the reruns for such breakdowns allow for that.
ensure_wine32() {
  [[ -n "$WINE32_STATUS" ]] && { [[ "$WINE32_STATUS" == yes ]]; return; }
  local why=""
  if ! why=$(install_wine32 2>&1 | tail -n 1) || [[ -n "$why" ]]; then
    WINE32_STATUS=${why:-the 32-bit Wine could not be installed}
    echo "== no 32-bit runs: $WINE32_STATUS; going on with the 64-bit ones" >&2
    return 1
  fi
  WINE32_STATUS=yes
  MORVANE_X86_WAY=$(x86_way)
  export MORVANE_X86_WAY
  echo "== 32-bit programs run $MORVANE_X86_WAY" >&2
}

# "emulated" when binfmt_misc hands i386 ELF files to qemu-i386, else "native". An enabled entry
# there is tried before the kernel's own loader, so while one is registered even a kernel that
# could start 32-bit programs itself has them emulated.
x86_way() {
  local binfmt=/proc/sys/fs/binfmt_misc entry
  grep -qx enabled "$binfmt/status" 2>/dev/null || { echo native; return; }
  for entry in "$binfmt"/*; do
    [[ $entry == */register || $entry == */status ]] && continue
    if grep -qx enabled "$entry" 2>/dev/null && grep -q '^interpreter .*qemu-i386' "$entry"; then
      echo emulated
      return
    fi
  done
  echo native
}

# Prints nothing when the 32-bit Wine runs, else the reason on its last line.
install_wine32() {
  local packages=(wine32:i386 wine32-preloader:i386) missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    [[ $(id -u) == 0 ]] || { echo "not root, so the 32-bit Wine cannot be installed"; return; }
    dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
    apt-get update -qq >/dev/null 2>&1
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" \
      >/dev/null 2>&1 || { echo "apt-get could not install ${missing[*]}"; return; }
  fi
  # The probe: can this kernel start the 32-bit loader itself?
  /usr/lib/wine/wine --version >/dev/null 2>&1 && return
  if [[ ! -x /usr/bin/qemu-i386-static ]]; then
    [[ $(id -u) == 0 ]] || { echo "the kernel cannot start 32-bit programs, and qemu-user-static is not installed"; return; }
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends qemu-user-static \
      >/dev/null 2>&1 || { echo "apt-get could not install qemu-user-static"; return; }
  fi
  local binfmt=/proc/sys/fs/binfmt_misc
  if [[ ! -e $binfmt/register ]]; then
    mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null ||
      { echo "binfmt_misc is not mounted and cannot be mounted here"; return; }
  fi
  if [[ ! -e $binfmt/qemu-i386 ]]; then
    echo ":qemu-i386:M::$I386_MAGIC:$I386_MASK:/usr/bin/qemu-i386-static:F" >"$binfmt/register" 2>/dev/null ||
      { echo "qemu-i386 cannot be registered with binfmt_misc"; return; }
  fi
  grep -qx enabled "$binfmt/qemu-i386" 2>/dev/null || echo 1 >"$binfmt/qemu-i386" 2>/dev/null || true
  /usr/lib/wine/wine --version >/dev/null 2>&1 || echo "the 32-bit Wine does not start even under qemu-i386"
}

build() {  # build <preset> [targets...]
  local preset=$1; shift
  cmake --preset "$preset" >/dev/null
  if (($#)); then
    cmake --build --preset "$preset" --target "$@"
  else
    cmake --build --preset "$preset"
  fi
}

XVFB_PIDS=()
# Gives the Windows programs a display: the caller's own, or a private Xvfb.
ensure_display() {
  if [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1; then return; fi
  new_display DISPLAY
}

# Starts a private Xvfb and exports its name in the variable named $1. Displays are taken in
# turn under a lock, so that scripts starting at the same time do not pick the same number.
new_display() {
  local -n name=$1
  local n=90 lock
  exec {lock}>/tmp/.morvane-xvfb.lock
  flock "$lock"
  while [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 {lock}>&- &
  XVFB_PIDS+=($!)
  for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$n ]] && break; sleep 0.1; done
  exec {lock}>&-
  name=":$n"
  export "${!name}"
}

# Selects the prefix in which Wine reports itself as an older Windows (win98, say), as the
# build tree's wine.sh does for the same MORVANE_WINE_VERSION; start_wine then creates it.
use_wine_version() {
  export MORVANE_WINE_VERSION=$1
  export WINEPREFIX="$WIN_BUILD/wineprefix-$1"
}

# Creates the prefix if need be and keeps its wineserver running until stop_wine.
start_wine() {
  if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    echo "== creating the Wine prefix${MORVANE_WINE_VERSION:+ ($MORVANE_WINE_VERSION)}"
  fi
  sh "$ROOT/scripts/start_wine.sh" "$WINEPREFIX"
}

# The 32-bit test tree runs the exe users get in pure 32-bit prefixes, in three ways side by
# side: as Wine's default (the NT family), as Windows 98 and as Windows 95. Each way has a
# prefix and an X display of its own (the tree's wine.sh reads MORVANE_DISPLAY_<mode>): on a
# shared display the windows of one prefix would take the focus from another's.
X86_TESTS="$ROOT/build/win32-tests"
X86_MODES=(nt win98 win95)
X86_STARTED=false

# Selects one way's prefix and display, with the 32-bit Wine, for the commands that follow.
use_x86_wine() {
  local mode=$1 display="MORVANE_DISPLAY_$1"
  export MORVANE_WINE_ARCH=win32
  # shellcheck source=scripts/wine_env.sh
  source "$ROOT/scripts/wine_env.sh"
  if [[ $mode == nt ]]; then
    unset MORVANE_WINE_VERSION
    export WINEPREFIX="$X86_TESTS/wineprefix"
  else
    export MORVANE_WINE_VERSION=$mode WINEPREFIX="$X86_TESTS/wineprefix-$mode"
  fi
  [[ -z "${!display:-}" ]] || export DISPLAY="${!display}"
}

# Gives each way an X display of its own, once.
x86_displays() {
  local mode display
  X86_STARTED=true
  for mode in "${X86_MODES[@]}"; do
    display="MORVANE_DISPLAY_$mode"
    [[ -n ${!display:-} ]] || new_display "$display"
  done
}

# Makes each way's prefix where it is missing, one after another, without starting its server.
# The first, Wine's default version, is made by Wine; the others are copies of it with another
# version set.
make_x86_prefixes() {
  local mode template=""
  for mode in "${X86_MODES[@]}"; do
    (use_x86_wine "$mode" && MORVANE_PREFIX_TEMPLATE=$template \
      sh "$ROOT/scripts/prepare_prefix.sh" "$WINEPREFIX")
    [[ -n $template ]] || template=$(use_x86_wine "$mode" && echo "$WINEPREFIX")
  done
}

# Gives each way its display and starts its prefix (creating it if need be): side by side where
# 32-bit programs run natively, one after another under the emulator, where making three
# prefixes at once on a small machine can take longer than the bound on making one.
start_x86_wine() {
  local mode pids=()
  x86_displays
  for mode in "${X86_MODES[@]}"; do
    { use_x86_wine "$mode"; start_wine; } &
    pids+=($!)
    [[ ${MORVANE_X86_WAY:-} != emulated ]] || wait "$!"
  done
  wait "${pids[@]}"
}

stop_wine() {
  wineserver -k 2>/dev/null || true
  if [[ -n "${MORVANE_WINE_VERSION:-}" ]]; then
    WINEPREFIX="$WIN_BUILD/wineprefix" wineserver -k 2>/dev/null || true
  fi
  if $X86_STARTED; then
    local mode
    for mode in "${X86_MODES[@]}"; do
      use_x86_wine "$mode"
      wineserver -k 2>/dev/null || true
    done
  fi
  if ((${#XVFB_PIDS[@]})); then kill "${XVFB_PIDS[@]}" 2>/dev/null || true; fi
}

# A Linux path as Wine's programs see it.
winpath() { printf 'Z:%s' "$(realpath "$1" | sed 's|/|\\|g')"; }
