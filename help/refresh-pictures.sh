#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Draws the window pictures the manual shows (the `manual_pictures` target of a test build) and
# copies them into the manual, so its pictures always show the windows as they are. Commit what
# changed.  Usage: help/refresh-pictures.sh [BUILD_FOLDER]   (default: build)
set -euo pipefail
# The build folder as given from where the script was started, the repository's by default.
build=$(realpath -m "${1:-$(dirname "$0")/../build}")
cd "$(dirname "$0")"
cmake --build "$build" --target manual_pictures
pictures=$build/manual-pictures
missing=0
for picture in $(grep -ho 'images/[A-Za-z0-9_-]*\.png' en/*.html fr/*.html | sort -u); do
  name=${picture#images/}
  if [ -f "$pictures/$name" ]; then
    cp "$pictures/$name" "images/$name"
  else
    echo "no picture $pictures/$name for the manual" >&2
    missing=1
  fi
done
exit $missing
