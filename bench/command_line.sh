#!/usr/bin/env bash
# A headless run of morvane.exe against a bare program that imports the same patch through the
# system's regedit, for both exes; prints the median ratios (target: at most 1.25).
#   bench/command_line.sh [runs]     (default 7)
exec bash "$(dirname "$0")/measure.sh" "${1:-7}" headless
