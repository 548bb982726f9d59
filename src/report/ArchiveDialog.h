// SPDX-License-Identifier: MIT
// Choosing a logger's history in the archive: the loggers it knows (model, description, first and
// last sample, downloads) and a period, from and to, which starts as the chosen logger's whole
// history and may span any downloads and segments.
#pragma once

#include <QDateTimeEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QTableWidget>
#include <vector>

#include "archive/ArchiveHistory.h"
#include "archive/ArchiveLoggers.h"

class ArchiveDialog : public QDialog {
public:
    // `loggers` as ArchivedLoggers gives them; one linked into another is shown as part of it.
    ArchiveDialog(const std::vector<ArchivedLogger> &loggers, const QString &title, QWidget *parent = nullptr);

    const ArchivedLogger &ChosenLogger() const;  // while a row is chosen
    HistoryPeriod ChosenPeriod() const;

    QTableWidget *LoggerTable() const { return m_table; }
    QDateTimeEdit *FromEdit() const { return m_from; }
    QDateTimeEdit *ToEdit() const { return m_to; }
    QDialogButtonBox *Buttons() const { return m_buttons; }

private:
    void OnLoggerChosen();

    std::vector<ArchivedLogger> m_loggers;  // the rows, in order
    QTableWidget *m_table;
    QDateTimeEdit *m_from;
    QDateTimeEdit *m_to;
    QDialogButtonBox *m_buttons;
};
