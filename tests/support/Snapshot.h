// SPDX-License-Identifier: MIT
// Saves what a window shows as a PNG beside the test binaries, for people to look at.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

inline void SaveSnapshot(QWidget &window, const QString &name) {
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/snapshots");
    QDir().mkpath(folder);
    window.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}
