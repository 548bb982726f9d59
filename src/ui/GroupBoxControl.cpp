// SPDX-License-Identifier: MIT
#include "ui/GroupBoxControl.h"

void GroupBoxControl::AddDecoration(Decoration decoration) {
    m_decorations.push_back(std::move(decoration));
    update();
}

void GroupBoxControl::paintEvent(QPaintEvent *event) {
    QGroupBox::paintEvent(event);
    PaintDecorations(*this, m_decorations);  // over the frame, as a label lying on it would be
}
