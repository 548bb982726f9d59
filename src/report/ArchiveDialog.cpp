// SPDX-License-Identifier: MIT
#include "report/ArchiveDialog.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <map>

#include "report/ReportTexts.h"
#include "report/ValueText.h"

namespace {

// Lets the user pick one archived logger and a period of its history. The constructor keeps the
// loggers not linked into another, fills the table from them and connects the selection to
// OnLoggerChosen, which sets the period and enables OK. Row n of the table is entry n of
// m_loggers, so both must keep the same order. ChosenLogger and ChosenPeriod read the widgets
// directly, so they answer for the state at the moment of the call.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The flags leave out editing. The item has no owner until setItem hands it to the table.
QTableWidgetItem *Cell(const QString &text) {
    QTableWidgetItem *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

// A missing time shows as a dash, not as some date.
QString TimeCell(const std::optional<int64_t> &time) {
    return time ? TimeText(*time, DisplayUnits{}) : QStringLiteral("—");
}

// The widget is made without a parent; it gets one when the form layout holding it joins the
// dialog's layout.
QDateTimeEdit *TimeEdit() {
    QDateTimeEdit *edit = new QDateTimeEdit;
    edit->setDisplayFormat(kTimeFormat);
    edit->setCalendarPopup(true);
    return edit;
}

}  // namespace

ArchiveDialog::ArchiveDialog(const std::vector<ArchivedLogger> &loggers, const QString &title, QWidget *parent)
    : QDialog(parent) {
    setWindowTitle(title);
    // A linked logger's downloads belong to the history it joined.
    std::map<int64_t, int64_t> downloads;
    // Logger 1 with 2 downloads and logger 5, linked into 1, with 3 give logger 1 a count of 5.
    // The count goes to the id in linkedInto itself; no chain of links is followed.
    for (const ArchivedLogger &logger : loggers) downloads[logger.linkedInto.value_or(logger.id)] += logger.downloads;
    for (const ArchivedLogger &logger : loggers)
        if (!logger.linkedInto) m_loggers.push_back(logger);

    m_table = new QTableWidget(static_cast<int>(m_loggers.size()), 5);
    m_table->setAccessibleName(title);
    m_table->setHorizontalHeaderLabels({Text(ReportText::kModel), Text(ReportText::kDescription),
                                        Text(ReportText::kFirstSample), Text(ReportText::kLastSample),
                                        Text(ReportText::kDownloads)});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With whole rows selected one at a time, all selected items share a row, so ChosenLogger can
    // take the row of the first.
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->hide();
    for (int row = 0; row < static_cast<int>(m_loggers.size()); ++row) {
        const ArchivedLogger &logger = m_loggers[static_cast<std::size_t>(row)];
        m_table->setItem(row, 0, Cell(logger.modelCode));
        m_table->setItem(row, 1, Cell(logger.description));
        m_table->setItem(row, 2, Cell(TimeCell(logger.first)));
        m_table->setItem(row, 3, Cell(TimeCell(logger.last)));
        // The loop over all loggers made an entry for each unlinked id, even with no downloads, so
        // this lookup finds one.
        m_table->setItem(row, 4, Cell(QString::number(downloads[logger.id])));
    }
    m_table->resizeColumnsToContents();
    m_table->horizontalHeader()->setStretchLastSection(true);

    m_from = TimeEdit();
    m_to = TimeEdit();
    QFormLayout *period = new QFormLayout;
    period->addRow(Text(ReportText::kFrom), m_from);
    period->addRow(Text(ReportText::kTo), m_to);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &ArchiveDialog::OnLoggerChosen);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);

    QVBoxLayout *layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    if (m_loggers.empty()) layout->addWidget(new QLabel(Text(ReportText::kNoArchivedLogger)));
    layout->addLayout(period);
    layout->addWidget(m_buttons);
    resize(760, 420);

    if (!m_loggers.empty()) m_table->selectRow(0);
    // Selecting row 0 already gets here through the signal, but an empty table sends none, and OK
    // and the period must still be disabled.
    OnLoggerChosen();
}

// The period starts as the chosen history's whole span.
void ArchiveDialog::OnLoggerChosen() {
    const bool chosen = !m_table->selectedItems().isEmpty();
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(chosen);
    m_from->setEnabled(chosen);
    m_to->setEnabled(chosen);
    if (!chosen) return;
    const ArchivedLogger &logger = ChosenLogger();
    // A missing time falls back to second 0, the start of 1970 in UTC, shown in local time like
    // the others.
    m_from->setDateTime(QDateTime::fromSecsSinceEpoch(logger.first.value_or(0)));
    m_to->setDateTime(QDateTime::fromSecsSinceEpoch(logger.last.value_or(0)));
}

// Needs a selected row, since front() on an empty list is undefined; OnLoggerChosen checks this
// first. The reference points into m_loggers and is valid only as long as the dialog.
const ArchivedLogger &ArchiveDialog::ChosenLogger() const {
    return m_loggers.at(static_cast<std::size_t>(m_table->selectedItems().front()->row()));
}

// The edits hold local time; the conversion gives back seconds since 1970 in UTC, the same scale
// as the loggers' first and last times.
HistoryPeriod ArchiveDialog::ChosenPeriod() const {
    return {m_from->dateTime().toSecsSinceEpoch(), m_to->dateTime().toSecsSinceEpoch()};
}
