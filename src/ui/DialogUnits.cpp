// SPDX-License-Identifier: MIT
#include "ui/DialogUnits.h"

#include <QFontDatabase>
#include <QFontMetrics>

// Measures a font to get the base units, then scales template coordinates by them. A 390-pixel
// alphabet gives (15 + 1) / 2 = 8, the average width rounded.
DialogBaseUnits BaseUnitsOf(const QFont &font) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(letters / 26 + 1) / 2, metrics.height()};
}

// Multiplies before dividing to lose less: with x = 7, a width of 50 gives 350 / 4 = 87.
QRect DialogUnitsToPixels(const DialogBaseUnits &units, int x, int y, int width, int height) {
    return QRect(x * units.x / 4, y * units.y / 8, width * units.x / 4, height * units.y / 8);
}

QFont DialogFont(const QString &family, int pointSize) {
    const QString installed =
        QFontDatabase::hasFamily(family) ? family : QStringLiteral("Liberation Sans");
    QFont font(installed, pointSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}
