#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A PostgreSQL server of the archive tests' own, in a temporary folder, on a Unix socket only:
#   postgres-server.sh start STATE   starts it and writes its folder (also its socket folder) to STATE
#   postgres-server.sh stop STATE    stops it and removes the folder
# PostgreSQL refuses to run as root, so under root (CI) the server runs as nobody.
set -euo pipefail
action=$1 state=$2

bin=$(find /usr/lib/postgresql -mindepth 2 -maxdepth 2 -name bin -type d 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bin" ]; then
  echo "PostgreSQL is not installed (Debian package postgresql; scripts/install-deps.sh test)" >&2
  exit 1
fi
as_server=()
[ "$(id -u)" -ne 0 ] || as_server=(runuser -u nobody --)

# Stops the server STATE names, if any, and removes its folder: a fast stop, then an immediate one
# for a server that does not end in time (a client stuck in a statement), so none outlives its run.
stop_server() {
  [ -f "$state" ] || return 0
  local folder
  folder=$(cat "$state")
  if [ -f "$folder/data/postmaster.pid" ]; then
    "${as_server[@]}" "$bin/pg_ctl" -D "$folder/data" -m fast -w -t 30 stop >/dev/null 2>&1 ||
      "${as_server[@]}" "$bin/pg_ctl" -D "$folder/data" -m immediate -w stop >/dev/null
  fi
  rm -rf "$folder" "$state"
}

case $action in
  start)
    # A run that was interrupted before its cleanup left its server behind under this STATE: stop it
    # first, or the new state would orphan it.
    stop_server
    folder=$(mktemp -d /tmp/qm471-archive-postgres.XXXXXX)
    [ ${#as_server[@]} -eq 0 ] || chown nobody: "$folder"
    # Tests need no durability: fsync off keeps them quick.
    "${as_server[@]}" "$bin/initdb" -D "$folder/data" -U qm471 --auth=trust --encoding=UTF8 --locale=C --no-sync \
      >"$folder/initdb.log" 2>&1 || { cat "$folder/initdb.log" >&2; exit 1; }
    "${as_server[@]}" "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w \
      -o "-k $folder -c listen_addresses= -c fsync=off" start >/dev/null || { cat "$folder/server.log" >&2; exit 1; }
    echo "$folder" >"$state"
    ;;
  stop)
    stop_server
    ;;
  *)
    echo "usage: $0 start|stop STATE" >&2
    exit 2
    ;;
esac
