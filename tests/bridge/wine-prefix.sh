#!/bin/sh
# SPDX-License-Identifier: MIT
# The wine prefix the bridge's tests share, made once per test run and removed after it.
#   wine-prefix.sh setup PREFIX WINE      makes it (wine's first start, 7-15 s)
#   wine-prefix.sh cleanup PREFIX WINESERVER  stops wine's server and removes it
set -eu
prefix=$2
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
case $1 in
  setup)
    rm -rf "$prefix"
    # wine's server and background programs outlive this script and keep its descriptors: give them
    # a log file, not the pipe ctest reads, or ctest would wait for them.
    "$3" wineboot --init </dev/null >"$prefix.log" 2>&1
    ;;
  cleanup)
    "$3" -k || true
    rm -rf "$prefix" "$prefix.log"
    ;;
esac
