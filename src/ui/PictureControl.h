// A bitmap that can report clicks to its window.
#pragma once

#include <QLabel>

class PictureControl : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
