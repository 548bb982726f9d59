// SPDX-License-Identifier: MIT
#include "report/ReviewSource.h"

#include <QFileInfo>

#include "archive/ArchiveChoice.h"
#include "archive/ChosenArchive.h"
#include "report/FileIdentity.h"
#include "report/ReportTexts.h"

namespace {

// Finds the archive that belongs to what is shown, works out the review's subject in it and reads
// the review. A history brings its logger and period with it, while a data file is hashed and
// looked up by that hash. OpenReview has three ends: a problem text, neither problem nor review
// for a file that is not archived, or archive and review together.
bool ChosenArchiveExists(const std::string &folder) {
    const StoredArchiveChoice stored = ReadArchiveChoice(folder);
    // Only an SQLite location is a path that can be looked for; no stored choice or another engine
    // passes here.
    return !stored.choice || stored.choice->location.engine != ArchiveEngine::kSqlite ||
           QFileInfo::exists(stored.choice->location.path);
}

// A history's review is in the archive it was read from: the chosen one (with its stored limits),
// or the one its location names.
OpenedArchive ArchiveOfHistory(const ArchiveOrigin &origin, const std::string &folder) {
    const StoredArchiveChoice stored = ReadArchiveChoice(folder);
    // Locations are compared in their text form, the form the origin keeps.
    if (stored.choice && ArchiveLocationText(stored.choice->location) == origin.location)
        return OpenChosenArchive(folder);
    const std::optional<ArchiveLocation> location = ParseArchiveLocation(origin.location);
    if (!location) return {nullptr, origin.location};
    return OpenArchive(*location);
}

}  // namespace

OpenedReview OpenReview(const ReviewTarget &target) {
    OpenedReview opened;
    const std::string &folder = target.programFolder;
    QString sha256;
    if (!target.history) {
        opened.name = QFileInfo(target.filePath).fileName();
        sha256 = IdentifyFile(target.filePath, *target.content).sha256;
        // Must come before OpenChosenArchive, as opening would make the missing SQLite file.
        if (sha256.isEmpty() || !ChosenArchiveExists(folder)) return opened;
    } else {
        opened.name = target.history->logger;
    }
    OpenedArchive archive = target.history ? ArchiveOfHistory(*target.history, folder) : OpenChosenArchive(folder);
    if (!archive.archive) {
        opened.problem = Text(ReportText::kCannotReadReview).arg(archive.problem);
        return opened;
    }
    ReviewSubject subject;
    if (target.history) {
        // The empty download id is what marks the subject as a history.
        subject = {target.history->loggerId, std::nullopt, target.history->from, target.history->to};
    } else {
        const FileSubject file = ArchivedFileSubject(*archive.archive, sha256);
        if (!file.problem.isEmpty()) opened.problem = Text(ReportText::kCannotReadReview).arg(file.problem);
        // No subject and no problem is the ordinary answer for a file the archive does not hold.
        if (!file.subject) return opened;
        subject = *file.subject;
    }
    Review review = ReadReview(*archive.archive, subject);
    if (!review.problem.isEmpty()) {
        opened.problem = Text(ReportText::kCannotReadReview).arg(review.problem);
        return opened;
    }
    // Handed over only after a successful read, so a caller that sees a review also has its open
    // archive.
    opened.archive = std::move(archive.archive);
    opened.review = std::move(review);
    return opened;
}
