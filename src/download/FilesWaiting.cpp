// SPDX-License-Identifier: MIT
#include "download/FilesWaiting.h"

#include <QtConcurrent/QtConcurrentRun>

#include "archive/ArchiveChoice.h"
#include "archive/PendingArchive.h"
#include "platform/StringTable.h"

// Counts the waiting files, retries them on a pool thread if archiving is on, then counts again
// for the window's text.
QFuture<std::optional<std::size_t>> ArchiveFilesWaitingInBackground(const std::string &programFolder) {
    // The folder is captured by copy, since the caller's string may be gone when the task runs.
    return QtConcurrent::run([programFolder]() -> std::optional<std::size_t> {
        // Nothing waits most of the time: the archive is not opened then.
        const std::optional<std::size_t> waiting = CountFilesWaiting(programFolder);
        if (!waiting || *waiting == 0) return waiting;
        const StoredArchiveChoice stored = ReadArchiveChoice(programFolder);
        if (stored.choice && stored.choice->archiving) {
            const OpenedArchive opened = OpenArchive(stored.choice->location);
            if (opened.archive) RetryPendingFiles(programFolder, *opened.archive);
        }
        // Read afresh, because a retry may have changed the list; with archiving off or the
        // archive unopened, the files still count as waiting.
        return CountFilesWaiting(programFolder);
    });
}

std::optional<std::size_t> CountFilesWaiting(const std::string &programFolder) {
    const PendingList pending = ReadPendingFiles(programFolder);
    // An unreadable list must not pass for an empty one, which gives 0.
    if (!pending.problem.isEmpty()) return std::nullopt;
    return pending.files.size();
}

QString FilesWaitingText(std::optional<std::size_t> waiting) {
    if (!waiting || *waiting == 0) return {};
    return Text(TextId::kFilesNotArchived).arg(*waiting);
}
