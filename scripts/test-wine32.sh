#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# `make test-wine32`: the 32-bit host under a real 32-bit wine, through the bridge and qm471-cli as a
# user meets them, with the emulated logger built as a cdecl and as a stdcall DLL, a DLL that
# crashes and one with a wrong signature. Long, and not part of the CI run: the wine runs under
# emulation (scripts/wine32-root.sh), so each start of the host takes minutes.
#   scripts/test-wine32.sh BUILD [WINE32_FOLDER]
# BUILD is a build folder with the tests (QM471_TESTS=ON); WINE32_FOLDER (build-wine32) keeps the
# i386 root and its prefix between runs. Prints one line per case and "N passed, N failed".
set -uo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "$1")
folder=$(realpath -m "${2:-build-wine32}")
bin=$build/bin
libraries=$build/tests/libraries

started=$SECONDS
scripts/wine32-root.sh setup "$folder" "$build" || exit 1
trap 'scripts/wine32-root.sh release "$folder"' EXIT
trap 'exit 130' INT TERM
echo "setup: $((SECONDS - started)) s"

work=$folder/work
find "$work" -mindepth 1 -delete
export PATH=$folder/bin:$PATH WINEPREFIX=$folder/prefix
# Wine under emulation: minutes to start, and a call may take seconds.
export QM471_BRIDGE_START_SECONDS=1800 QM471_BRIDGE_LOAD_SECONDS=900 QM471_BRIDGE_CALL_SECONDS=600
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_STATE_HOME=$work/state XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
export QM471_EMU_STATE=$work/logger
# One wine server for every host of the run, as the first start leaves it.
wineserver -p

passed=0 failed=0
# check NAME EXPECTED_STATUS PATTERN COMMAND...: the command's status, and PATTERN (grep -E) in what
# it printed on stdout and stderr.
check() {
  local name=$1 status=$2 pattern=$3 start=$SECONDS got; shift 3
  "$@" >"$work/out" 2>&1
  got=$?
  if [ "$got" -eq "$status" ] && grep -Eq -- "$pattern" "$work/out"; then
    passed=$((passed + 1)); printf 'PASS %-44s %4d s\n' "$name" $((SECONDS - start))
  else
    failed=$((failed + 1)); printf 'FAIL %-44s %4d s: status %d, wanted %d and /%s/\n' "$name" $((SECONDS - start)) "$got" "$status" "$pattern"
    sed 's/^/     | /' "$work/out"
  fi
}
same() {  # same NAME FILE FILE
  if cmp -s "$2" "$3"; then passed=$((passed + 1)); printf 'PASS %s\n' "$1"
  else failed=$((failed + 1)); printf 'FAIL %s: %s and %s differ\n' "$1" "$2" "$3"; fi
}
cli() { "$bin/qm471-cli" "$@"; }
linux() { QM471_DEVICE_LIBRARY=$bin/libRH_Temp.so "$bin/qm471-cli" "$@"; }
emu() { "$bin/qm471-emu" "$@"; }
# A logger whose clock stands still, with some thousand records: downloads are byte for byte alike.
fresh_logger() {
  emu clock freeze 1700000000 && emu reset && emu records generate 5000 60
} >/dev/null

for convention in cdecl stdcall; do
  dll=$libraries/x86-$convention/RH_Temp.dll
  fresh_logger
  check "$convention: device check" 0 'wine: +wine-.*'"$folder/bin/wine" env QM471_DEVICE_LIBRARY="$dll" "$bin/qm471-cli" device check
  check "$convention: status" 0 '"attached": true' env QM471_DEVICE_LIBRARY="$dll" "$bin/qm471-cli" status --json
  check "$convention: download" 0 '' env QM471_DEVICE_LIBRARY="$dll" "$bin/qm471-cli" download --no-archive -o "$work/$convention.dat"
  check "$convention: the same download natively" 0 '' linux download --no-archive -o "$work/$convention-linux.dat"
  same "$convention: downloads byte-identical" "$work/$convention.dat" "$work/$convention-linux.dat"
  check "$convention: configuration write" 0 '' env QM471_DEVICE_LIBRARY="$dll" "$bin/qm471-cli" config set interval=90 description="wine32 $convention"
  check "$convention: written, read natively" 0 "wine32 $convention" linux config show
  check "$convention: interval written" 0 '1 min 30 s|90 s|00:01:30' linux config show
done

fresh_logger
# The exception is the one wine reports: under qemu-user an access violation may reach wine as
# another exception (0xc000001d was seen here).
check "crash in LoggerStartErase" 5 'library cannot be used: .*crashed in LoggerStartErase with exception 0x' \
  env QM471_DEVICE_LIBRARY="$libraries/CrashingLogger32.dll" "$bin/qm471-cli" erase --yes
check "wrong signature" 5 'LoggerIsAttached' \
  env QM471_DEVICE_LIBRARY="$libraries/WrongSignatureLogger32.dll" "$bin/qm471-cli" status --json

echo "wine32 table: $((SECONDS - started)) s in all"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
