// SPDX-License-Identifier: MIT
// Dialog units to pixels, by the rule of dialog templates: the base units come from the dialog's font.
#pragma once

#include <QFont>
#include <QRect>

struct DialogBaseUnits {
    int x;  // average character width in pixels
    int y;  // character height in pixels
};

DialogBaseUnits BaseUnitsOf(const QFont &font);
QRect DialogUnitsToPixels(const DialogBaseUnits &units, int x, int y, int width, int height);

// The font a template names, or the nearest installed one: the faces templates name are not on
// this system, and Liberation Sans has their metrics.
QFont DialogFont(const QString &family, int pointSize);
