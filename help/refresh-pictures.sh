#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copies the window pictures the tests draw (build/tests/snapshots) into the manual, so its
# pictures always show the windows as they are. Run after `make test`; commit what changed.
set -euo pipefail
cd "$(dirname "$0")"
snapshots=${1:-../build/tests/snapshots}
missing=0
for picture in $(grep -ho 'images/[A-Za-z0-9_-]*\.png' en/*.html fr/*.html | sort -u); do
  name=${picture#images/}
  if [ -f "$snapshots/$name" ]; then
    cp "$snapshots/$name" "images/$name"
  else
    echo "no snapshot $snapshots/$name for the manual" >&2
    missing=1
  fi
done
exit $missing
