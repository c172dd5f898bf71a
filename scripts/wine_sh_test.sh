#!/usr/bin/env bash
# Checks the tree's wine.sh (cmake/wine.sh.in) with a stand-in for Wine: a test returns once its
# program has ended, though a program it started still holds its output; one that stands still
# after GoogleTest's closing report is ended and said to be Wine's breakdown; its own exit code
# stands otherwise.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/wine" <<'STANDIN'
#!/bin/sh
case "$1" in
  stuck) echo "[==========] 1 test from 1 test suite ran. (5 ms total)"; echo "[  PASSED  ] 1 test."
         sleep 120 ;;
  child) (sleep 60; echo "the child, late") & echo "[  PASSED  ] 1 test." ;;
  fails) echo "[  FAILED  ] 1 test"; exit 3 ;;
esac
STANDIN
chmod +x "$work/wine"
# The template, with the stand-in in Wine's place and no prefix to prepare.
# shellcheck disable=SC2016 # the $WINEPREFIX is the template's own, not this shell's
sed -e "s|^\\. \"@PROJECT_SOURCE_DIR@/scripts/wine_env.sh\"|WINE=$work/wine|" \
    -e 's|^sh "@PROJECT_SOURCE_DIR@/scripts/prepare_prefix.sh" "$WINEPREFIX"|:|' \
    -e 's|@[A-Z_]*@|x|g' "$here/../cmake/wine.sh.in" >"$work/wine.sh"

failures=0
check() {  # check <case> <exit code> <at most seconds> <last line>
  local start=$SECONDS code
  # Through a pipe, as ctest reads a test's output: the pipe stays open while any writer lives.
  set +e
  sh "$work/wine.sh" "$1" 2>/dev/null | cat >"$work/out"
  code=${PIPESTATUS[0]}
  set -e
  local took=$((SECONDS - start)) last
  last=$(tail -n 1 "$work/out")
  if ((code != $2 || took > $3)) || [[ $last != "$4" ]]; then
    echo "wine.sh $1: exit $code after $took s, last line \"$last\"" >&2
    failures=$((failures + 1))
  fi
}
check child 0 10 "[  PASSED  ] 1 test."
check fails 3 10 "[  FAILED  ] 1 test"
check stuck 1 40 "Wine broke down: the test program stood still after its last test"
((failures == 0)) || exit 1
echo "wine.sh: 3 cases passed"
