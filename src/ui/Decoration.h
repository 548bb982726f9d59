// SPDX-License-Identifier: MIT
// Text that only decorates a window (a line of underscores under a heading): drawn by the window or
// group box it lies on, with no control of its own, so screen readers never reach it.
#pragma once

#include <QRect>
#include <QString>
#include <vector>

class QWidget;

struct Decoration {
    QRect place;  // in the coordinates of the widget that draws it
    QString text;
};

// Draws the texts as a left-aligned label would show them; call from the surface's paintEvent.
void PaintDecorations(QWidget &surface, const std::vector<Decoration> &decorations);
