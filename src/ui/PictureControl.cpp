#include "PictureControl.h"

#include <QMouseEvent>

void PictureControl::mouseReleaseEvent(QMouseEvent *event) {
    if (isEnabled() && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}
