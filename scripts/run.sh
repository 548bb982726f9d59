#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts the program with the emulated logger beside it; explains what to do without a display.
set -euo pipefail
program=$1
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset)." >&2
  echo "Run the program in a virtual display instead:" >&2
  echo "  xvfb-run -a $program" >&2
  echo "or, to see it, from a desktop session: make run" >&2
  exit 1
fi
exec "$program"
