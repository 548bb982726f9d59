#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks a built package as its users meet it: lintian finds no error, the desktop entries and the
# metainfo are valid; then apt installs it, an ordinary user works with the installed programs
# against the installed emulated logger, and apt removes it again. Needs root.
#   packaging/check-package.sh build-package/qm471_3.4_amd64.deb
set -euo pipefail
deb=$(readlink -f "$1")
user=qm471-check
home=/home/$user

lintian --fail-on error "$deb"
# The private libraries are loaded by path: no maintainer script, no ldconfig.
if dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -Eq '(postinst|postrm|preinst|prerm)$'; then
  echo "the package has maintainer scripts" >&2; exit 1
fi

# The archive every download goes to until the user chooses another is SQLite: its Qt driver comes
# with the package; the PostgreSQL one, for an archive a site shares, is recommended.
dpkg-deb -f "$deb" Depends | grep -q 'libqt6sql6-sqlite' ||
  { echo "the package does not depend on the SQLite driver of the default archive" >&2; exit 1; }
dpkg-deb -f "$deb" Recommends | grep -q 'libqt6sql6-psql' ||
  { echo "the package does not recommend the PostgreSQL driver" >&2; exit 1; }

unpacked=$(mktemp -d)
cleanup() {
  rm -rf "$unpacked"
  if dpkg-query -W qm471 >/dev/null 2>&1; then apt-get purge -y -qq qm471 >/dev/null; fi
  if id "$user" >/dev/null 2>&1; then userdel -r "$user" 2>/dev/null || true; fi
}
trap cleanup EXIT
dpkg-deb -x "$deb" "$unpacked"
desktop-file-validate "$unpacked"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/*.metainfo.xml

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" >/dev/null
id "$user" >/dev/null 2>&1 || useradd -m "$user"
# A fresh login's environment: no build folder, no root, no display.
as_user() { runuser -u "$user" -- env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"; }

for command in qm471 qm471-report qm471-cli qm471-serve qm471-emu; do
  [ -x "/usr/bin/$command" ] || { echo "missing /usr/bin/$command" >&2; exit 1; }
done
[ -f /usr/lib/qm471/help/en/index.html ] && [ -f /usr/lib/qm471/help/fr/index.html ] ||
  { echo "the manual is not where Help looks for it" >&2; exit 1; }
[ -f /usr/share/mime/application/x-qm471-data.xml ] || { echo "MIME type not registered" >&2; exit 1; }
for file in libRH_Temp_wine.so qm471-dllhost-x64.exe qm471-dllhost-x86.exe; do
  [ -f "/usr/lib/qm471/$file" ] || { echo "the wine bridge's $file is missing" >&2; exit 1; }
done
[ ! -e /usr/lib/qm471/RH_Temp.dll ] || { echo "the emulated logger's DLL is packaged" >&2; exit 1; }

as_user qm471-emu clock freeze  # no record falls due between the download and the count
as_user qm471-emu reset
as_user qm471-cli status
# A stored choice of library goes to the user's configuration, beside Setup.ini, and check uses it.
as_user qm471-cli device use /usr/lib/qm471/libRH_Temp.so
[ "$(cat "$home/.config/qm471/device-library")" = /usr/lib/qm471/libRH_Temp.so ] ||
  { echo "the chosen device library is not in the user's configuration" >&2; exit 1; }
as_user qm471-cli device check
as_user qm471-cli device reset
as_user qm471-cli download -o "$home/demo.dat"
as_user qm471-report --export-csv "$home/demo.csv" "$home/demo.dat"
records=$(as_user qm471-emu status | sed -n 's/^records: //p')
rows=$(($(wc -l < "$home/demo.csv") - 1))
echo "emulated logger: $records records; CSV: $rows rows"
[ "$rows" -gt 0 ] && [ "$rows" = "$records" ] || { echo "the CSV does not hold one row per record" >&2; exit 1; }
# The archive the download went to, read in a browser's place: the list names the logger, in the
# language asked, and the request is logged. The server stops by itself should the check fail first.
(exec runuser -u "$user" -- env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 \
  timeout 60 qm471-cli archive serve --port 18471) 2>"$unpacked/serve.log" &
server=$!
page=""
for _ in $(seq 50); do
  page=$(exec 3<>/dev/tcp/127.0.0.1/18471 &&
    printf 'GET / HTTP/1.1\r\nHost: localhost\r\nAccept-Language: fr\r\nConnection: close\r\n\r\n' >&3 &&
    timeout 10 cat <&3) 2>/dev/null && break
  sleep 0.2
done
kill "$server" 2>/dev/null || true
wait "$server" 2>/dev/null || true
if ! { grep -q '^HTTP/1.1 200 ' <<<"$page" && grep -q '<tr data-logger="1">' <<<"$page" &&
       grep -q 'Enregistreurs QM471' <<<"$page" && grep -q ' GET / 200 ' "$unpacked/serve.log"; }; then
  echo "archive serve does not list the downloaded logger, or did not log the request:" >&2
  cat "$unpacked/serve.log" >&2
  exit 1
fi
# A data file is ours by its first bytes; another program's .dat stays what it was.
printf 'hello' > "$home/hello.dat"
for file in demo.dat hello.dat; do
  echo "$file: $(as_user xdg-mime query filetype "$home/$file")"
done
[ "$(as_user xdg-mime query filetype "$home/demo.dat")" = application/x-qm471-data ] ||
  { echo "a downloaded data file is not recognised by its content" >&2; exit 1; }
[ "$(as_user xdg-mime query filetype "$home/hello.dat")" != application/x-qm471-data ] ||
  { echo "a foreign .dat file is claimed as ours" >&2; exit 1; }
# The nightly download: the package's units, read by systemd's own checker; `schedule on` enables
# them with the real systemctl (enabling is a matter of files: it works where no user manager runs,
# as here, and then says so with status 1) and writes only the drop-in of the time; the service's
# command downloads into the user's download folder.
units=/usr/lib/systemd/user
for unit in qm471-download.service qm471-download.timer qm471-watch.service; do
  [ -f "$units/$unit" ] || { echo "missing $units/$unit" >&2; exit 1; }
done
systemd-analyze verify --man=no "$units/qm471-download.timer" "$units/qm471-download.service" "$units/qm471-watch.service"
grep -qx 'ExecStart=/usr/bin/qm471-cli download' "$units/qm471-download.service" ||
  { echo "the download unit does not run the installed qm471-cli" >&2; exit 1; }
# A pair an earlier copy of the program (a build folder) wrote would override the package's: on
# removes it.
as_user mkdir -p "$home/.config/systemd/user"
as_user sh -c 'printf "# Written by qm471-cli schedule on for the program it names\n[Service]\nExecStart=/gone/qm471-cli download\n" > "$HOME/.config/systemd/user/qm471-download.service"'
status=0; as_user qm471-cli schedule on --at 02:00 || status=$?
[ "$status" = 1 ] || { echo "schedule on without a user manager: status $status, not 1" >&2; exit 1; }
[ "$(readlink "$home/.config/systemd/user/timers.target.wants/qm471-download.timer")" = "$units/qm471-download.timer" ] ||
  { echo "schedule on did not enable the package's timer" >&2; exit 1; }
grep -qx 'OnCalendar=\*-\*-\* 02:00:00' "$home/.config/systemd/user/qm471-download.timer.d/at.conf" ||
  { echo "schedule on --at did not keep the time" >&2; exit 1; }
[ ! -e "$home/.config/systemd/user/qm471-download.service" ] ||
  { echo "a download unit in ~/.config/systemd/user overrides the package's" >&2; exit 1; }
as_user qm471-cli schedule show || true
as_user qm471-cli download
ls "$home/Documents/QM471/"*.dat >/dev/null || { echo "download without -o wrote nothing into the download folder" >&2; exit 1; }
as_user qm471-cli schedule off
[ ! -e "$home/.config/systemd/user/timers.target.wants/qm471-download.timer" ] ||
  { echo "schedule off left the timer enabled" >&2; exit 1; }

# The user's files went to the user's folders, not beside the installed programs.
[ -d "$home/.local/state/qm471/emulated-logger" ] || { echo "emulated logger state not in the user's state folder" >&2; exit 1; }

apt-get remove -y -qq qm471 >/dev/null
[ ! -e /usr/lib/qm471 ] && [ ! -e /usr/bin/qm471 ] || { echo "files left after removal" >&2; exit 1; }
echo "package check: passed"
