// SPDX-License-Identifier: MIT
// The users who may read the archive over the network: a file of its own, one "NAME:HASH" line each,
// the hash libsodium's Argon2id string (salt and cost inside it), so the file never holds a
// password and a stolen copy costs an attacker Argon2 per guess.
#pragma once

#include <QByteArray>
#include <QString>
#include <map>

struct PasswordTable {
    QString problem;  // the file could not be used: why, naming it
    std::map<QString, QByteArray> hashes;
};

// Refused when it cannot be read, when another user owns it, when others may read or write it, or
// when a line is not NAME:HASH.
PasswordTable ReadPasswordFile(const QString &path);

// A user's name: letters, digits, ".", "_" and "-", 1 to 64 of them.
bool ValidUserName(const QString &name);

// Adds the user, or gives them a new password; a new file is made readable by its owner alone.
// Empty, or why not.
QString SetUserPassword(const QString &path, const QString &user, const QByteArray &password);

// Whether `password` is the user's. An unknown user costs the same time as a known one, so the
// answer does not tell which names exist.
bool PasswordMatches(const PasswordTable &table, const QString &user, const QByteArray &password);
