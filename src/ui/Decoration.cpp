// SPDX-License-Identifier: MIT
#include "ui/Decoration.h"

#include <QPainter>
#include <QStyle>
#include <QWidget>

// Draws each text through the surface's style, palette and enabled state, so it matches the look
// of real labels; an empty list opens no painter.
void PaintDecorations(QWidget &surface, const std::vector<Decoration> &decorations) {
    if (decorations.empty()) return;
    QPainter painter(&surface);
    for (const Decoration &decoration : decorations)
        surface.style()->drawItemText(&painter, decoration.place, Qt::AlignLeft | Qt::AlignTop, surface.palette(),
                                      surface.isEnabled(), decoration.text, QPalette::WindowText);
}
