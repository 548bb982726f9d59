// SPDX-License-Identifier: MIT
#include "cli/PendingLines.h"

#include "cli/Output.h"
#include "platform/PathBytes.h"
#include "platform/TerminalText.h"

// Turns each retry result into one line of text and folds the outcomes into a single flag. A file
// that reached the archive moves straight on to the next retry, while the other outcomes leave the
// switch and reach the statement that clears the flag. An empty list prints nothing and returns
// true.
bool PrintPendingRetries(const std::vector<PendingRetry> &retries) {
    bool all = true;
    for (const PendingRetry &retry : retries) {
        const QString path = TerminalText(PathFromBytes(retry.file.path));
        switch (retry.outcome) {
        case PendingRetry::Outcome::kArchived:
            PrintOut(retry.archived.alreadyArchived
                         ? QStringLiteral("%1: already archived as download %2\n").arg(path).arg(retry.archived.downloadId)
                         : QStringLiteral("%1: archived as download %2 of logger %3, after waiting\n")
                               .arg(path)
                               .arg(retry.archived.downloadId)
                               .arg(retry.archived.loggerId));
            // Skips the statement after the switch; a break here would make a fully archived list
            // return false.
            continue;
        case PendingRetry::Outcome::kNotArchived:
            PrintErr(QStringLiteral("qm471-cli: %1: still not archived: %2\n").arg(path, retry.problem));
            break;
        case PendingRetry::Outcome::kMissing:
            PrintErr(QStringLiteral("qm471-cli: %1: waits to be archived, but the file is gone\n").arg(path));
            break;
        case PendingRetry::Outcome::kChanged:
            PrintErr(QStringLiteral("qm471-cli: %1: waits to be archived, but holds other bytes than were written; "
                                    "not archived\n")
                         .arg(path));
            break;
        }
        // Reached after a failed, missing or changed file; the loop still goes on to report the
        // rest.
        all = false;
    }
    return all;
}
