// SPDX-License-Identifier: MIT
#include "archive/Sha256.h"

#include <QCryptographicHash>

// Hashes everything in one call; empty input still gives 64 digits.
QString Sha256Hex(QByteArrayView bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}
