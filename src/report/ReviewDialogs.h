// SPDX-License-Identifier: MIT
// The two small dialogs of a review kept in the archive: a comment on one excursion (why it
// happened, what was done), and a signature of the whole review, which first shows exactly what
// is signed and asks what the signature means.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "archive/ReviewTrail.h"
#include "report/ValueText.h"

class CommentDialog : public QDialog {
public:
    CommentDialog(const Review &review, const DisplayUnits &units, QWidget *parent = nullptr);

    std::size_t ChosenExcursion() const { return static_cast<std::size_t>(m_excursion->currentIndex()); }
    QString Reason() const { return m_reason->text(); }
    QString Action() const { return m_action->text(); }

    QComboBox *ExcursionBox() const { return m_excursion; }
    QLabel *InForceLabel() const { return m_inForce; }
    QLineEdit *ReasonEdit() const { return m_reason; }
    QLineEdit *ActionEdit() const { return m_action; }
    QDialogButtonBox *Buttons() const { return m_buttons; }

private:
    void ShowInForce();
    void EnableOk();

    const Review &m_review;
    DisplayUnits m_units;
    QComboBox *m_excursion;
    QLabel *m_inForce;
    QLineEdit *m_reason;
    QLineEdit *m_action;
    QDialogButtonBox *m_buttons;
};

class SignDialog : public QDialog {
public:
    // `name` is what the review is of (the logger or the file); `signer` the login and full name.
    SignDialog(const Review &review, const QString &name, const QString &signer, const DisplayUnits &units,
               QWidget *parent = nullptr);

    QString Meaning() const { return m_meaning->currentData().toString(); }

    QPlainTextEdit *ShownText() const { return m_shown; }
    QComboBox *MeaningBox() const { return m_meaning; }
    QDialogButtonBox *Buttons() const { return m_buttons; }

private:
    QPlainTextEdit *m_shown;
    QComboBox *m_meaning;
    QDialogButtonBox *m_buttons;
};

// Each line of what a signature of `review` signs, as the sign dialog shows it.
QString WhatIsSigned(const Review &review, const QString &name, const DisplayUnits &units);
