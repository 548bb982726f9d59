#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders the scalable icons into the PNG sizes desktops look for; run after changing an SVG and
# commit the PNGs (the build needs no SVG renderer).
set -euo pipefail
cd "$(dirname "$0")"
for icon in qm471 qm471-report; do
  for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" "$icon.svg" -o "$icon-$size.png"
  done
done
