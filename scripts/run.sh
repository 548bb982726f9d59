#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts the program with the emulated logger beside it. Without a graphical session there is
# nothing to show it on: say so, and what can be used instead, rather than fail.
set -euo pipefail
program=$1
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  folder=$(dirname "$program")
  cat >&2 <<MESSAGE
The programs are built in $folder, but $(basename "$program") is a desktop program: it needs a
graphical session (X11 or Wayland), and this terminal has none (DISPLAY and WAYLAND_DISPLAY are
unset). Run \`make run\` again from a terminal of your desktop session.
Without a desktop, $folder/qm471-cli does the same work in the terminal
($folder/qm471-cli --help).
MESSAGE
  exit 0
fi
exec "$program"
