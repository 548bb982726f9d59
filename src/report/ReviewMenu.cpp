// SPDX-License-Identifier: MIT
#include "report/ReviewMenu.h"

#include "archive/Provenance.h"
#include "report/ReportTexts.h"
#include "report/ReviewDialogs.h"
#include "report/ReviewPrint.h"

// Adds a comment action and a sign action to a menu and carries a click on either through to the
// archive. Both handlers start with Open(), which asks the target callback what is shown, reads
// its review and tells the user when there is none. The handler then runs a dialog through m_run,
// writes to the archive that Open() returned, and reports the outcome through m_tell. Target and
// units are asked for anew at each click, so they follow the window.
ReviewMenu::ReviewMenu(QMenu *menu, QWidget *window, TargetOf target, UnitsOf units, Tell tell)
    : QObject(menu),
      m_window(window),
      m_target(std::move(target)),
      m_units(std::move(units)),
      m_tell(std::move(tell)),
      m_run([](QDialog &dialog) { return dialog.exec() == QDialog::Accepted; }) {
    m_comment = menu->addAction(Text(ReportText::kCommentExcursion), this, &ReviewMenu::OnCommentClicked);
    m_sign = menu->addAction(Text(ReportText::kSignReview), this, &ReviewMenu::OnSignClicked);
}

OpenedReview ReviewMenu::Open() {
    const std::optional<ReviewTarget> target = m_target();
    if (!target) return {};
    OpenedReview opened = OpenReview(*target);
    // The problem is tested first because a failed read leaves the review empty too; an empty
    // review alone means the archive does not hold the file.
    if (!opened.problem.isEmpty())
        m_tell(opened.problem, true);
    else if (!opened.review)
        m_tell(Text(ReportText::kFileNotArchived), true);
    return opened;
}

void ReviewMenu::OnCommentClicked() {
    const OpenedReview opened = Open();
    if (!opened.review) return;
    // Refers into `opened`, which must outlive the dialog that is given it.
    const Review &review = *opened.review;
    // With no excursion there would be nothing for ChosenExcursion() to index below.
    if (review.excursions.empty()) {
        m_tell(Text(ReportText::kNoExcursionToComment), true);
        return;
    }
    CommentDialog dialog(review, m_units(), m_window);
    if (!m_run(dialog)) return;
    const ReviewOutcome added = CommentExcursion(*opened.archive, review.subject,
                                                 KeyOf(review.excursions[dialog.ChosenExcursion()]), dialog.Reason(),
                                                 dialog.Action(), CurrentProvenance());
    if (!added.problem.isEmpty())
        m_tell(Text(ReportText::kNotCommented).arg(added.problem), true);
    else
        m_tell(Text(ReportText::kCommentAdded).arg(added.row.seq), false);
}

void ReviewMenu::OnSignClicked() {
    const OpenedReview opened = Open();
    if (!opened.review) return;
    const Review &review = *opened.review;
    // Taken once, so the login the dialog shows is the one SignReview is given.
    const Provenance provenance = CurrentProvenance();
    const QString name = UserFullName();
    const QString signer =
        name.isEmpty() ? provenance.osUser : QStringLiteral("%1 (%2)").arg(name, provenance.osUser);
    SignDialog dialog(review, opened.name, signer, m_units(), m_window);
    if (!m_run(dialog)) return;
    // Signed only if the archive still holds what the dialog showed.
    const ReviewOutcome signed_ =
        SignReview(*opened.archive, review.subject, dialog.Meaning(), review.sha256, name, provenance);
    if (!signed_.problem.isEmpty())
        m_tell(Text(ReportText::kNotSigned).arg(signed_.problem), true);
    else
        m_tell(Text(ReportText::kSignedAs).arg(MeaningText(dialog.Meaning())).arg(signed_.row.seq), false);
}
