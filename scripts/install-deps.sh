#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages a task needs, when any is missing.
#   scripts/install-deps.sh run      building and running the programs
#   scripts/install-deps.sh test     the above, and what the tests, fuzzing and benchmarks need
#   scripts/install-deps.sh package  the above run set, and the tools that build and check the .deb
#   scripts/install-deps.sh wine32   the above run set, and what `make test-wine32` builds its root with
#   scripts/install-deps.sh spreadsheet  LibreOffice Calc, for the opt-in check that a spreadsheet
#                                    opens the chart program's CSV (260 MB; skipped without it)
set -euo pipefail

run=(cmake make g++ pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev fonts-liberation)
# The chart program draws with Qt Charts, whose CMake package needs the OpenGL one.
run+=(qt6-charts-dev libqt6opengl6-dev)
# qm471-cli and qm471-emu parse their command lines with CLI11 (header-only).
run+=(libcli11-dev)
# Qt's own texts (file dialog, message-box buttons) in French.
run+=(qt6-translations-l10n)
# The archive's two engines through Qt SQL: SQLite embedded, PostgreSQL for a shared archive; libpq's
# headers for PostgreSQL's bulk copy.
run+=(libqt6sql6-sqlite libqt6sql6-psql libpq-dev)
# SQLite's headers for its bulk insert on Qt's SQLite connection with the engine's own calls.
run+=(libsqlite3-dev)
# The archive's sealed checkpoints: Ed25519 signatures of the audit trail's head.
run+=(libsodium-dev)
# qm471-serve, the archive in a browser, on Qt HTTP Server (whose CMake package needs Qt WebSockets').
run+=(qt6-httpserver-dev qt6-websockets-dev)
# The Windows parts (the host that runs a maker's RH_Temp.dll under wine, the emulated logger as such
# a DLL), cross-compiled for 64- and 32-bit Windows.
run+=(gcc-mingw-w64-x86-64-win32 g++-mingw-w64-x86-64-win32 gcc-mingw-w64-i686-win32 g++-mingw-w64-i686-win32)
test=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth)
# libFuzzer targets are built when clang is there; install it so CI fuzzes.
test+=(clang libclang-rt-dev)
# bench/run.sh reads the benchmarks' JSON reports with Python.
test+=(python3)
# The chart program's PDF report is looked at page by page (pdftoppm) and checked to hold its chart
# as vector paths and text, not an image (pdfimages, pdffonts).
test+=(poppler-utils)
# The wine bridge's end-to-end tests run the Windows parts under wine; the 32-bit host's call thunk
# is tested as i386 code under qemu-user, since this kernel runs no 32-bit programs.
test+=(wine64 qemu-user gcc-multilib)
# The archive's tests start their own PostgreSQL server; its benchmarks compare with the sqlite3
# shell's .import and psql's \copy.
test+=(postgresql sqlite3)
# qm471-cli schedule's units are checked by systemd's own reader (systemd-analyze), and watch --notify
# talks to a notification service on a session bus of the test's own (dbus-daemon).
test+=(systemd dbus-daemon)
# The web pages are checked in Debian's Chromium, driven by playwright-core from npm (its packages
# come from tests/web/browser/package-lock.json, installed below). Node.js from another source
# brings its own npm.
test+=(chromium)
# bench/run.sh loads the site with 50 clients from wrk.
test+=(wrk)
command -v npm >/dev/null || test+=(nodejs npm)
# `make test-wine32`: an i386 Debian root holding 32-bit wine, run through qemu-user's static
# programs since this kernel runs no i386 programs itself.
wine32=(debootstrap qemu-user-static)
package=(dpkg-dev file lintian desktop-file-utils appstream)
# The package check reads the installed systemd user units with systemd-analyze.
package+=(systemd)
# The package check asks the desktop's MIME database what a data file is, as a file manager would.
package+=(xdg-utils libfile-mimeinfo-perl shared-mime-info)
spreadsheet=(libreoffice-calc-nogui)

packages=()
browser_tests=0
for task in "${@:-test}"; do
  case $task in
    run) packages+=("${run[@]}") ;;
    test) packages+=("${run[@]}" "${test[@]}"); browser_tests=1 ;;
    package) packages+=("${run[@]}" "${package[@]}") ;;
    wine32) packages+=("${run[@]}" "${wine32[@]}") ;;
    spreadsheet) packages+=("${spreadsheet[@]}") ;;
    *) echo "usage: $0 [run|test|package|wine32|spreadsheet]..." >&2; exit 2 ;;
  esac
done

# The npm packages of the browser tests, as the committed lock names them, for the test task.
browser_packages() {
  local folder
  folder="$(dirname "$0")/../tests/web/browser"
  [ "$browser_tests" = 1 ] || return 0
  [ -f "$folder/node_modules/playwright-core/package.json" ] && return 0
  npm ci --prefix "$folder" --no-audit --no-fund --loglevel=error
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  browser_packages
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
browser_packages
