#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A 32-bit wine for a machine whose kernel runs no i386 programs: an i386 Debian 12 root holding
# wine32, its programs run through qemu-i386-static (binfmt_misc), and a `wine` on the PATH that
# runs wine inside that root with the folders it needs bound at the same paths.
#   wine32-root.sh setup FOLDER PATH...  makes FOLDER/root (once), binds each PATH and FOLDER/work
#                                         into it, makes the prefix FOLDER/prefix and the wrappers
#                                         FOLDER/bin/wine and FOLDER/bin/wineserver; each step is
#                                         skipped once done
#   wine32-root.sh release FOLDER        stops the root's wine server, unbinds the folders and takes
#                                         back the i386 registration this script made
# Needs root and the packages of `scripts/install-deps.sh wine32`. Everything under emulation is
# slow: the root and wine32 take minutes, a new prefix ten minutes or more, each start of a host
# one to a few.
set -euo pipefail

folder=$(realpath -m "$2")
root=$folder/root
registration=/proc/sys/fs/binfmt_misc/qemu-i386
mirror=${QM471_DEBIAN_MIRROR:-http://deb.debian.org/debian}

step() { printf '%s [%s] %s\n' "$(date -u +%H:%M:%S)" "${SECONDS}s" "$*"; }

register_i386() {
  if ! mountpoint -q /proc/sys/fs/binfmt_misc; then
    mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
  fi
  [ -e $registration ] && return
  # The ELF header of an i386 executable or shared object; F opens the interpreter now, so it runs
  # inside the root too, where it is not installed.
  local magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  local mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  echo ":qemu-i386:M::$magic:$mask:/usr/bin/qemu-i386-static:F" >/proc/sys/fs/binfmt_misc/register
  touch "$folder/registered-i386"
  step "i386 registered to run through qemu-i386-static"
}

bind() {  # bind SOURCE: the same path inside the root
  local target=$root$1
  mountpoint -q "$target" && return
  mkdir -p "$target"
  mount --bind "$1" "$target"
}

make_root() {
  [ -e "$folder/root.done" ] && return
  rm -rf "$root"
  step "debootstrap --arch=i386 bookworm (first stage)"
  debootstrap --arch=i386 --variant=minbase --foreign bookworm "$root" "$mirror" >"$folder/debootstrap.log" 2>&1
  step "debootstrap second stage, under emulation"
  chroot "$root" /debootstrap/debootstrap --second-stage >>"$folder/debootstrap.log" 2>&1
  touch "$folder/root.done"
  step "root made"
}

install_wine() {
  [ -e "$folder/wine.done" ] && return
  step "apt-get install wine wine32 inside the root"
  chroot "$root" /usr/bin/env DEBIAN_FRONTEND=noninteractive apt-get update -qq >"$folder/wine-install.log" 2>&1
  chroot "$root" /usr/bin/env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends wine wine32 >>"$folder/wine-install.log" 2>&1
  touch "$folder/wine.done"
  step "wine32 installed: $(chroot "$root" /usr/lib/wine/wine --version)"
}

write_wrappers() {
  mkdir -p "$folder/bin"
  local program
  for program in wine wineserver; do
    # env -C keeps the caller's folder where the root holds it (at the same path when it is bound).
    cat >"$folder/bin/$program" <<EOF
#!/bin/sh
# $program inside the i386 root $root.
folder=\$PWD
[ -d "$root\$folder" ] || folder=/
exec chroot "$root" /usr/bin/env -C "\$folder" /usr/bin/$program "\$@"
EOF
    chmod +x "$folder/bin/$program"
  done
}

make_prefix() {
  export WINEPREFIX=$folder/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  [ -e "$folder/prefix.done" ] && return
  find "$WINEPREFIX" -mindepth 1 -delete
  step "wineboot --init in $WINEPREFIX"
  (cd / && "$folder/bin/wine" wineboot --init) </dev/null >"$folder/prefix.log" 2>&1 || true
  # wineboot may give up waiting for its boot event and finish in the background: the prefix is
  # made when wine's server has nothing left to run.
  "$folder/bin/wineserver" -w
  [ -e "$WINEPREFIX/system.reg" ] || { step "no prefix was made; see $folder/prefix.log"; exit 1; }
  touch "$folder/prefix.done"
  step "prefix made"
}

case $1 in
  setup)
    [ "$(id -u)" -eq 0 ] || { echo "$0: needs root (debootstrap, mount, chroot)" >&2; exit 1; }
    mkdir -p "$folder"
    shift 2
    register_i386
    make_root
    for special in /proc /sys /dev /dev/pts; do bind $special; done
    for path in "$@"; do bind "$(realpath "$path")"; done
    mkdir -p "$folder/prefix" "$folder/work"
    bind "$folder/prefix"
    bind "$folder/work"
    install_wine
    write_wrappers
    make_prefix
    ;;
  release)
    WINEPREFIX=$folder/prefix "$folder/bin/wineserver" -k 2>/dev/null || true
    # The deepest mounts first.
    if [ -d "$root" ]; then
      findmnt -rn -o TARGET | grep -F "$root/" | sort -r | while read -r target; do umount "$target" || umount -l "$target"; done
    fi
    if [ -e "$folder/registered-i386" ]; then
      echo -1 >$registration
      rm "$folder/registered-i386"
    fi
    ;;
  *) echo "usage: $0 setup FOLDER PATH... | release FOLDER" >&2; exit 2 ;;
esac
