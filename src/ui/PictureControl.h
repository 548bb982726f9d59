// SPDX-License-Identifier: MIT
// A bitmap that can report clicks to its window. One that does is pressed like a button: with the
// mouse, with Space or Enter once it has the focus, and with a screen reader's press action.
#pragma once

#include <QLabel>

class PictureControl : public QLabel {
    Q_OBJECT
public:
    explicit PictureControl(QWidget *parent = nullptr);

    void SetReportsClicks(bool reports);
    bool ReportsClicks() const { return m_reportsClicks; }
    // Reports a click, unless the picture is disabled or reports none.
    void Press();

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_reportsClicks = false;
};
