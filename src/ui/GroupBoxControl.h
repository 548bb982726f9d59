// SPDX-License-Identifier: MIT
// A group box that also draws the decorative texts lying on it.
#pragma once

#include <QGroupBox>
#include <vector>

#include "ui/Decoration.h"

class GroupBoxControl : public QGroupBox {
    Q_OBJECT
public:
    using QGroupBox::QGroupBox;

    void AddDecoration(Decoration decoration);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<Decoration> m_decorations;
};
