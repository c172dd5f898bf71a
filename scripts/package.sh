#!/usr/bin/env bash
# Writes the folder a user copies as it is, and a zip of it:
#   dist/morvane-<version>/   MORVANE.EXE (32-bit), MORV64.EXE (64-bit), README.TXT, EXAMPLE.MVS
#   dist/morvane-<version>.zip
# MORVANE.EXE is the very file the 32-bit suites passed on (scripts/test.sh records its checksum
# once they have): nothing is rebuilt in between, and the script fails when the sources have
# changed since, or when the suites have not passed on it. Only on a machine that cannot run
# 32-bit programs at all is the exe packaged untested, and the script says so.
# The names are 8.3 so that the folder copies onto a floppy or an old FAT volume unchanged, and
# README.TXT has CR LF line ends for Notepad. The version is the project's, from CMake.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$ROOT"

ensure_packages
echo "== building the 64-bit release exe"
build windows-x64 morvane >/dev/null

tested_exe="$X86_TESTS/bin/morvane.exe"
tested_sum="$X86_TESTS/tested-morvane.exe.sha256"
# Brings the release tree up to date; when the sources have not changed since the suites ran,
# there is nothing to do and the exe is the one they passed on.
build windows-x86 morvane >/dev/null
release_exe="$ROOT/build/win32/bin/morvane.exe"
if [[ -f "$tested_sum" ]]; then
  if ! cmp -s "$release_exe" "$tested_exe" ||
    [[ $(sha256sum <"$tested_exe") != "$(cut -d ' ' -f 1 "$tested_sum")  -" ]]; then
    echo "package: morvane.exe has changed since the 32-bit suites passed; run scripts/test.sh" >&2
    exit 1
  fi
  exe32=$tested_exe
elif ensure_wine32; then
  echo "package: the 32-bit suites have not passed on this morvane.exe; run scripts/test.sh" >&2
  exit 1
else
  echo "== MORVANE.EXE is packaged untested: this machine cannot run 32-bit programs" >&2
  exe32=$release_exe
fi

version=$(sed -n 's/^#define MORVANE_VERSION_STRING "\(.*\)"$/\1/p' \
  "$ROOT/build/win32/generated/morvane_version.h")
[[ -n "$version" ]] || { echo "package: no version in the generated header" >&2; exit 1; }
name="morvane-$version"
dir="$ROOT/dist/$name"
rm -rf "$dir" "$ROOT/dist/$name.zip"
mkdir -p "$dir"

cp "$exe32" "$dir/MORVANE.EXE"
cp "$ROOT/build/win64/bin/morvane.exe" "$dir/MORV64.EXE"
sed -e "s/@VERSION@/$version/" -e 's/$/\r/' "$ROOT/package/README.TXT" >"$dir/README.TXT"
cp "$ROOT/examples/quake.mvs" "$dir/EXAMPLE.MVS"

# The same sources give the same zip: every file dated by the last commit, in a fixed order.
stamp=$(git -C "$ROOT" log -1 --format=%ct 2>/dev/null || date +%s)
chmod 0644 "$dir"/*
chmod 0755 "$dir"
touch -d "@$stamp" "$dir"/* "$dir"
(cd "$ROOT/dist" && TZ=UTC zip -q -X -D "$name.zip" "$name/MORVANE.EXE" "$name/MORV64.EXE" \
  "$name/README.TXT" "$name/EXAMPLE.MVS")

# What a user gets must be what was meant: four files with 8.3 names, a README for Notepad.
status=0
for f in "$dir"/*; do
  base=$(basename "$f")
  [[ "$base" =~ ^[A-Z0-9_]{1,8}\.[A-Z0-9]{1,3}$ ]] || { echo "  not an 8.3 name: $base"; status=1; }
done
if grep -q $'[^\r]$' "$dir/README.TXT" || LC_ALL=C grep -q '[^[:print:][:space:]]' "$dir/README.TXT"; then
  echo "  README.TXT is not plain text with CR LF line ends"
  status=1
fi
if [[ -f "$tested_sum" ]]; then
  if [[ $(sha256sum <"$dir/MORVANE.EXE") == "$(cut -d ' ' -f 1 "$tested_sum")  -" ]]; then
    echo "  MORVANE.EXE is byte for byte the exe the 32-bit suites passed on (sha256 $(cut -c 1-16 "$tested_sum")...)"
  else
    echo "  MORVANE.EXE is not the exe the 32-bit suites passed on"
    status=1
  fi
fi
((status == 0)) || { echo "package: FAILED"; exit 1; }
bash "$ROOT/scripts/check_release.sh" "$dir/MORV64.EXE" "$dir/MORVANE.EXE"

echo "== dist/$name"
for f in "$dir"/MORVANE.EXE "$dir"/MORV64.EXE "$dir"/README.TXT "$dir"/EXAMPLE.MVS "$dir.zip"; do
  printf '  %-20s %8d bytes\n' "$(basename "$f")" "$(stat -c %s "$f")"
done
