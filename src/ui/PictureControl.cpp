// SPDX-License-Identifier: MIT
#include "ui/PictureControl.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace {

// What screen readers see of a picture that reports clicks: a button, named by the window, that
// their press action clicks.
class PictureAccessible : public QAccessibleWidget {
public:
    explicit PictureAccessible(PictureControl *picture) : QAccessibleWidget(picture, QAccessible::Button) {}

    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString &action) override {
        if (action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        // Later, as buttons do: the click may open a modal window, and the screen reader's request
        // must not wait for it to close.
        QMetaObject::invokeMethod(static_cast<PictureControl *>(widget()), &PictureControl::Press, Qt::QueuedConnection);
    }
};

QAccessibleInterface *PictureAccessibleFactory(const QString &className, QObject *object) {
    auto *picture = qobject_cast<PictureControl *>(object);
    if (className != QLatin1String("PictureControl") || !picture || !picture->ReportsClicks()) return nullptr;
    return new PictureAccessible(picture);
}

}  // namespace

PictureControl::PictureControl(QWidget *parent) : QLabel(parent) {
    static const bool factoryInstalled = (QAccessible::installFactory(PictureAccessibleFactory), true);
    (void)factoryInstalled;
}

void PictureControl::SetReportsClicks(bool reports) {
    m_reportsClicks = reports;
    setCursor(reports ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(reports ? Qt::StrongFocus : Qt::NoFocus);
}

void PictureControl::Press() {
    if (m_reportsClicks && isEnabled()) emit clicked();
}

void PictureControl::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Press();
    QLabel::mouseReleaseEvent(event);
}

void PictureControl::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    if (m_reportsClicks && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        Press();
        return;
    }
    QLabel::keyPressEvent(event);
}

// A focused picture shows the focus as a button does.
void PictureControl::paintEvent(QPaintEvent *event) {
    QLabel::paintEvent(event);
    if (!hasFocus()) return;
    QStylePainter painter(this);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = rect().adjusted(2, 2, -2, -2);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}
