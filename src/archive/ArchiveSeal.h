// SPDX-License-Identifier: MIT
// Sealed checkpoints of the audit trail. Anyone who can write the database can also recompute the
// chain of hashes; a seal is the trail's head signed with an Ed25519 key kept outside the archive,
// stored in the trail as a row of its own. Without the key, what a seal covers cannot be rewritten
// or cut off without its signature failing.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "archive/Archive.h"
#include "archive/AuditTrail.h"
#include "archive/Provenance.h"

struct SealKey {
    QByteArray secretKey;  // libsodium's 64 bytes: the seed and the public key
    QByteArray publicKey;  // 32 bytes
};

// A public key as users pass it around: 64 hexadecimal digits.
QString PublicKeyText(const QByteArray &publicKey);
std::optional<QByteArray> ParsePublicKey(const QString &text);

// The user's key file: $XDG_CONFIG_HOME/qm471/seal-key, the secret key in hexadecimal, readable by
// the user alone.
std::string SealKeyPath();

struct LoadedSealKey {
    std::optional<SealKey> key;
    QString problem;  // none: why, naming the file
};
// Refuses a file that others may read or that is not a key.
LoadedSealKey ReadSealKey(const std::string &path);
// Makes a new key and writes it, mode 0600; never replaces an existing file.
LoadedSealKey MakeSealKey(const std::string &path);

struct SealOutcome {
    QString problem;    // empty when sealed
    AuditHead sealed;   // the head the seal signs
    AuditHead head;     // the trail's head after the seal's own row
};
// Signs the trail's head and appends the seal row, in one write transaction.
SealOutcome SealArchive(const Archive &archive, const SealKey &key, const Provenance &provenance);

// Seals with the user's key (SealKeyPath) after an archiving, when the user chose to seal each one;
// nothing otherwise. `problem` names the key file or the archive when it could not.
SealOutcome SealIfChosen(const Archive &archive, bool sealing, const Provenance &provenance);

// The first seal row of `trail` (whole, in order, its chain already checked) that the key `publicKey`
// did not make, whose signature fails, or whose signed head the trail no longer holds; a trail with
// no seal at all is named too. Nothing when every seal holds.
std::optional<QString> FirstUnsealedRow(const std::vector<AuditEntry> &trail, const QByteArray &publicKey);
