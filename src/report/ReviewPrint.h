// SPDX-License-Identifier: MIT
// A review's comments and signatures as the report and the review dialogs write them: the comment
// beside each excursion, and the signatures (meaning, signer, time, hash) where paper has lines to
// sign on.
#pragma once

#include <QString>
#include <vector>

#include "archive/ReviewTrail.h"
#include "report/ValueText.h"

// The limit an excursion crossed, as the report's table names it.
QString ExcursionLimitText(ExcursionKind kind);

// "reviewed", "approved" or "responsible" in the report's language.
QString MeaningText(const QString &meaning);

// What the review is of, in a sentence: `name` is the logger or the file.
QString ReviewSubjectText(const Review &review, const QString &name, const DisplayUnits &units);

// The comment in force on `excursion` as printed beside it; empty when it has none.
QString PrintedComment(const Review &review, const Excursion &excursion, const DisplayUnits &units);
QString CommentText(const ReviewComment &comment, const DisplayUnits &units);
// The text with its first letter in capitals, as a meaning starts a line.
QString Capitalised(QString text);
// "Ann Example (ann)", or the login alone.
QString SignerText(const ReviewSignature &signature);

// The lines of the signatures' block, in order.
struct PrintedLine {
    enum class Kind { kLabelled, kHash, kWarning, kText };
    Kind kind = Kind::kText;
    QString label;
    QString value;
};
std::vector<PrintedLine> PrintedSignatures(const Review &review, const DisplayUnits &units);

// The command that writes what the review's SHA-256 is of, for anyone to check it.
QString ReviewCheckCommand(const ReviewSubject &subject);
