// SPDX-License-Identifier: MIT
// The manual's pictures of the windows, each drawn in the state its page describes through the
// same fixtures the window tests use. Not tests: the `manual_pictures` target runs them and
// help/refresh-pictures.sh copies what they drew into the manual.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QWidget>

// Saves what a window shows, as the manual names it, into the folder QM471_PICTURES names.
inline void SavePicture(QWidget &window, const QString &name) {
    const QString folder = qEnvironmentVariable("QM471_PICTURES");
    ASSERT_FALSE(folder.isEmpty()) << "QM471_PICTURES names the folder for the pictures";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(window.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"))) << name.toStdString();
}
