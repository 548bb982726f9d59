#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# What anyone with write access to an SQLite archive can do without the program: recompute every
# audit row's hash after editing rows, from the row format the archive's manual documents.
#   rechain-audit.py ARCHIVE.sqlite
import hashlib
import sqlite3
import struct
import sys


def field(value):
    if value is None:
        return b"\x00"
    text = str(value).encode("utf-8")
    return b"\x01" + struct.pack("<I", len(text)) + text


def main(path):
    db = sqlite3.connect(path)
    previous = "0" * 64
    rows = db.execute("SELECT seq, at_time, os_user, host, action, logger_id, download_id, details "
                      "FROM audit ORDER BY seq").fetchall()
    for row in rows:
        digest = hashlib.sha256(previous.encode("ascii") + b"".join(field(v) for v in row)).hexdigest()
        db.execute("UPDATE audit SET previous_hash = ?, hash = ? WHERE seq = ?", (previous, digest, row[0]))
        previous = digest
    db.commit()


if __name__ == "__main__":
    main(sys.argv[1])
