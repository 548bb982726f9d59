// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QString>

// SHA-256 as 64 lowercase hexadecimal digits, the form the archive stores and prints.
QString Sha256Hex(QByteArrayView bytes);
