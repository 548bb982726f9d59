// SPDX-License-Identifier: MIT
// The Review menu of the chart program: a comment on an excursion of what the window shows, and a
// signature of the whole review, both kept in the chosen archive as audit rows.
#pragma once

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QObject>
#include <functional>
#include <optional>

#include "report/ReviewSource.h"
#include "report/ValueText.h"

class ReviewMenu : public QObject {
public:
    using TargetOf = std::function<std::optional<ReviewTarget>()>;  // none while nothing is shown
    using UnitsOf = std::function<DisplayUnits()>;
    using Tell = std::function<void(const QString &text, bool failed)>;
    using RunDialog = std::function<bool(QDialog &)>;  // true when accepted

    ReviewMenu(QMenu *menu, QWidget *window, TargetOf target, UnitsOf units, Tell tell);

    QList<QAction *> Actions() const { return {m_comment, m_sign}; }
    void OnCommentClicked();
    void OnSignClicked();
    // Runs each dialog instead of exec(): for a test, which fills it in.
    void SetDialogRunner(RunDialog run) { m_run = std::move(run); }

private:
    // The review of what is shown, or nothing after telling why there is none.
    OpenedReview Open();

    QWidget *m_window;
    TargetOf m_target;
    UnitsOf m_units;
    Tell m_tell;
    RunDialog m_run;
    QAction *m_comment;
    QAction *m_sign;
};
