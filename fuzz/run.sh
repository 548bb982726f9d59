#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets with clang and runs each for SECONDS seconds.
# A crash, a sanitizer report or a failed check ends the run with a non-zero status; the input that
# caused it is kept in build-fuzz/artifacts.
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 SECONDS" >&2
  exit 2
fi
seconds=$1
cd "$(dirname "$0")/.."

build=build-fuzz
cmake -S . -B "$build" -DQM471_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "${JOBS:-$(nproc)}"

shopt -s nullglob
targets=("$build"/fuzz/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets were built" >&2
  exit 1
fi
mkdir -p "$build/artifacts"
for target in "${targets[@]}"; do
  name=$(basename "$target")
  mkdir -p "$build/corpus/$name"
  echo "== $name for $seconds s"
  "$target" -max_total_time="$seconds" -artifact_prefix="$build/artifacts/$name-" "$build/corpus/$name"
done
