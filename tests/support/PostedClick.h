// SPDX-License-Identifier: MIT
// A click as the window system delivers one: press and release posted to the window's event queue,
// so that it is handled only if the interface thread runs its event loop.
#pragma once

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

inline void PostClick(QWidget *control) {
    const QPointF centre = QRectF(control->rect()).center();
    const QPointF global = control->mapToGlobal(centre);
    QCoreApplication::postEvent(control, new QMouseEvent(QEvent::MouseButtonPress, centre, global, Qt::LeftButton,
                                                         Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(control, new QMouseEvent(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton,
                                                         Qt::NoButton, Qt::NoModifier));
}
