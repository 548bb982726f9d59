// SPDX-License-Identifier: MIT
#include "report/ReviewDialogs.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "datafile/Statistics.h"
#include "report/ReportTexts.h"
#include "report/ReviewPrint.h"

namespace {

// Both the choice of excursions and the text to sign use this line, so an excursion has the same
// number in each. The number counts from 1 while `i` counts from 0: index 0 reads as 1. The three
// texts go into one `arg` call, which fills their places in a single pass, so a percent sign
// followed by a digit inside one of them is not taken for a place to fill.
QString ExcursionLine(const Review &review, std::size_t i, const DisplayUnits &units) {
    const Excursion &e = review.excursions[i];
    return Text(ReportText::kExcursionLine)
        .arg(i + 1)
        .arg(ExcursionLimitText(e.kind), TimeText(e.firstTime, units), TimeText(e.lastTime, units));
}

// Names and texts from the archive, shown as written, never as markup.
QLabel *PlainLabel(const QString &text) {
    QLabel *label = new QLabel(text);
    // Left to itself a QLabel guesses the format from the text, and a name that looks like HTML
    // would be rendered as such.
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

// Builds the text from the review alone, without touching it. Each excursion gives two entries, so
// a review with two of them gives 2 + 2 × 2 + 1 = 7: subject, samples, the excursions and the
// checksum.
QString WhatIsSigned(const Review &review, const QString &name, const DisplayUnits &units) {
    const TimeSpan span = SpanOf(review.samples.segments);
    QStringList lines = {ReviewSubjectText(review, name, units),
                         Text(ReportText::kReviewSamples)
                             .arg(review.samples.samples.size())
                             .arg(TimeText(span.firstTime, units), TimeText(span.lastTime, units))};
    // `comments` runs parallel to `excursions`: the entry at `i` belongs to the excursion at `i`,
    // and is empty while nobody has commented on it.
    for (std::size_t i = 0; i < review.excursions.size(); ++i) {
        lines << ExcursionLine(review, i, units);
        lines << QStringLiteral("    ") + (review.comments[i] ? CommentText(*review.comments[i], units)
                                                              : Text(ReportText::kNoCommentYet));
    }
    // French puts a space before the colon, English does not.
    lines << Text(ReportText::kReviewSha256) + (ReportInFrench() ? QStringLiteral(" : ") : QStringLiteral(": ")) +
                 review.sha256;
    return lines.join(QLatin1Char('\n'));
}

// The dialog keeps a reference to the review, not a copy, so the review must outlive it. It must
// also hold at least one excursion: an empty box has index -1, which is no valid index into the
// comments.
CommentDialog::CommentDialog(const Review &review, const DisplayUnits &units, QWidget *parent)
    : QDialog(parent), m_review(review), m_units(units) {
    setWindowTitle(Text(ReportText::kCommentDialogTitle));
    m_excursion = new QComboBox;
    // Added in the review's order, so the box's index is the excursion's index; sorting or
    // filtering the items would attach a comment to the wrong excursion.
    for (std::size_t i = 0; i < review.excursions.size(); ++i) m_excursion->addItem(ExcursionLine(review, i, units));
    m_inForce = new QLabel;
    m_inForce->setWordWrap(true);
    m_inForce->setTextFormat(Qt::PlainText);  // a comment's text is shown as written, never as markup
    m_reason = new QLineEdit;
    m_action = new QLineEdit;
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto *form = new QFormLayout;
    form->addRow(Text(ReportText::kExcursionLabel), m_excursion);
    form->addRow(QString(), m_inForce);
    form->addRow(Text(ReportText::kReason), m_reason);
    form->addRow(Text(ReportText::kActionTaken), m_action);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected only after the box is filled: the first item added changes the index from -1 to 0,
    // and ShowInForce would then run before the fields it writes to exist. The call below does
    // that first showing instead.
    connect(m_excursion, &QComboBox::currentIndexChanged, this, [this] { ShowInForce(); });
    connect(m_reason, &QLineEdit::textChanged, this, [this] { EnableOk(); });
    connect(m_action, &QLineEdit::textChanged, this, [this] { EnableOk(); });
    ShowInForce();
    resize(640, sizeHint().height());
}

// The comment in force, if any, starts the new one: a correction supersedes it.
void CommentDialog::ShowInForce() {
    // Runs at each change of excursion, and replaces whatever was typed for the one chosen before.
    const std::size_t index = ChosenExcursion();
    const std::optional<ReviewComment> &comment = m_review.comments.at(index);
    m_inForce->setText(comment ? Text(ReportText::kCommentInForce).arg(CommentText(*comment, m_units))
                               : Text(ReportText::kNoCommentYet));
    m_reason->setText(comment ? comment->reason : QString());
    m_action->setText(comment ? comment->action : QString());
    // Needed although the fields report their changes: setting a text equal to the present one
    // sends no signal. With no comment on the first excursion both fields stay empty, and OK would
    // keep its initial enabled state.
    EnableOk();
}

// Both fields must hold more than white space: a reason of three blanks leaves OK disabled.
// Trimming serves the test only; Reason() and Action() return the text as typed.
void CommentDialog::EnableOk() {
    m_buttons->button(QDialogButtonBox::Ok)
        ->setEnabled(!m_reason->text().trimmed().isEmpty() && !m_action->text().trimmed().isEmpty());
}

SignDialog::SignDialog(const Review &review, const QString &name, const QString &signer, const DisplayUnits &units,
                       QWidget *parent)
    : QDialog(parent) {
    setWindowTitle(Text(ReportText::kSignDialogTitle));
    // The text is made once, here, and the review is not kept, so a later change to the review
    // does not show in an open dialog.
    m_shown = new QPlainTextEdit(WhatIsSigned(review, name, units));
    m_shown->setReadOnly(true);
    m_shown->setAccessibleName(Text(ReportText::kWhatYouSign));
    m_shown->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_meaning = new QComboBox;
    // The displayed wording and the meaning itself are stored apart; Meaning() returns the latter,
    // so the result does not depend on how it is worded on screen.
    for (const QString &meaning : SignatureMeanings()) m_meaning->addItem(MeaningText(meaning), meaning);
    auto *note = new QLabel(Text(ReportText::kPasswordNotAsked));
    note->setWordWrap(true);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // Only the caption changes: the button keeps its accepting role, so it still closes the dialog
    // through `accepted`.
    m_buttons->button(QDialogButtonBox::Ok)->setText(Text(ReportText::kSignButton));
    auto *form = new QFormLayout;
    // Who signed before: not part of what is signed, but what a second signer looks for.
    QStringList before;
    for (const ReviewSignature &signature : review.signatures)
        if (!signature.revoked)
            before << Text(ReportText::kSignatureLine)
                          .arg(Capitalised(MeaningText(signature.meaning)), SignerText(signature),
                               TimeText(signature.provenance.time, units));
    // With no earlier signature, or only revoked ones, the row is left out rather than shown
    // empty.
    if (!before.isEmpty()) form->addRow(Text(ReportText::kSignatures), PlainLabel(before.join(QLatin1Char('\n'))));
    form->addRow(Text(ReportText::kSignedBy), PlainLabel(signer));
    form->addRow(Text(ReportText::kMeaning), m_meaning);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(Text(ReportText::kWhatYouSign)));
    // The stretch gives the text to be signed the spare height when the dialog grows.
    layout->addWidget(m_shown, 1);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(720, 480);
}
