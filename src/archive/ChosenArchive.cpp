// SPDX-License-Identifier: MIT
#include "archive/ChosenArchive.h"

#include <algorithm>

#include "archive/ArchiveChoice.h"
#include "archive/ArchiveLoggers.h"
#include "archive/ArchiveSeal.h"
#include "archive/LoggerIdentity.h"
#include "archive/Provenance.h"
#include "archive/Sha256.h"
#include "platform/PathBytes.h"

// The choice's archiving switch is not consulted here, so the chosen archive opens even while
// archiving is off. An unreadable choice gives a null archive and the reason.
OpenedArchive OpenChosenArchive(const std::string &programFolder) {
    const StoredArchiveChoice stored = ReadArchiveChoice(programFolder);
    if (!stored.choice) return {nullptr, stored.problem};
    return OpenArchive(stored.choice->location);
}

namespace {

// The hash is taken over the bytes in memory, not by reading the file back, so it tells what the
// file should hold. The reason given here stands until a caller sets a more exact one.
PendingFile Waiting(std::span<const uint8_t> fileBytes, const QString &fileName, const LoggerConfigRecord &configuration) {
    const QByteArray bytes(reinterpret_cast<const char *>(fileBytes.data()), static_cast<qsizetype>(fileBytes.size()));
    return {PathToBytes(fileName), Sha256Hex(bytes), QStringLiteral("its archiving did not finish"),
            CurrentProvenance().time, configuration};
}

}  // namespace

QString QueueDownloadFile(const std::string &programFolder, std::span<const uint8_t> fileBytes, const QString &fileName,
                          const LoggerConfigRecord &configuration) {
    return AddPendingFile(programFolder, Waiting(fileBytes, fileName, configuration));
}

// The entry is found by its path bytes, so `fileName` must be spelled as it was when queued.
QString UnqueueDownloadFile(const std::string &programFolder, const QString &fileName) {
    return RemovePendingFile(programFolder, PathToBytes(fileName));
}

// Each early exit goes through `waits`, which queues the file with the reason; only a download
// that reached the archive leaves the queue.
DownloadArchiving ArchiveWrittenDownload(const std::string &programFolder, std::span<const uint8_t> fileBytes,
                                         const QString &fileName, const LoggerConfigRecord &configuration) {
    DownloadArchiving result;
    PendingFile pending = Waiting(fileBytes, fileName, configuration);
    // The queue entry gets the reason in either case, but `problem` is set for kFailed alone:
    // archiving switched off is no failure.
    const auto waits = [&](DownloadArchiving::Outcome outcome, const QString &reason) {
        pending.reason = reason;
        result.outcome = outcome;
        result.problem = outcome == DownloadArchiving::Outcome::kFailed ? reason : QString();
        result.queueProblem = AddPendingFile(programFolder, pending);
        return result;
    };
    const StoredArchiveChoice stored = ReadArchiveChoice(programFolder);
    if (!stored.choice) return waits(DownloadArchiving::Outcome::kFailed, stored.problem);
    if (!stored.choice->archiving)
        return waits(DownloadArchiving::Outcome::kOff, QStringLiteral("archiving was off"));
    const OpenedArchive opened = OpenArchive(stored.choice->location);
    if (!opened.archive) return waits(DownloadArchiving::Outcome::kFailed, opened.problem);
    DownloadToArchive download;
    download.kind = DownloadKind::kDownload;
    download.fileBytes = fileBytes;
    download.fileName = fileName;
    download.configuration = configuration;
    download.provenance = CurrentProvenance();
    ArchivedDownload details = ArchiveDownload(*opened.archive, download);
    if (!details.problem.isEmpty())
        return waits(DownloadArchiving::Outcome::kFailed,
                     QStringLiteral("%1 (%2)").arg(details.problem, ArchiveLocationText(opened.archive->Location())));
    // Only after the archive has taken the download, so a failure before this point leaves the
    // file queued. Failing to remove the entry does not undo the archiving: the outcome is still
    // kArchived.
    if (const QString removed = RemovePendingFile(programFolder, pending.path); !removed.isEmpty())
        result.queueProblem = removed;
    // Comes after this file's own entry is removed, so that it is not retried, and before sealing,
    // so that the seal comes after any rows the retries add.
    result.retried = RetryPendingFiles(programFolder, *opened.archive);
    const SealOutcome sealed = SealIfChosen(*opened.archive, stored.choice->sealing, download.provenance);
    // The sealed head replaces the one from ArchiveDownload, which later rows may have left
    // behind.
    if (sealed.problem.isEmpty() && stored.choice->sealing) details.chainHead = sealed.head.Text();
    result.outcome = DownloadArchiving::Outcome::kArchived;
    result.details = std::move(details);
    result.sealProblem = sealed.problem;
    return result;
}

// An unknown logger is not a problem: it gives an empty problem and `known` false. A known logger
// may still have no last sample.
ArchivedUntil ArchivedUntilFor(const std::string &programFolder, const LoggerConfigRecord &configuration) {
    const OpenedArchive opened = OpenChosenArchive(programFolder);
    if (!opened.archive) return {opened.problem, false, std::nullopt};
    const FoundLogger found = FindLogger(*opened.archive, IdentityOfConfiguration(configuration));
    if (!found.problem.isEmpty()) return {found.problem, false, std::nullopt};
    if (!found.logger) return {};
    return {{}, true, found.logger->last};
}

ArchiveCoverage CoverageOf(const ArchivedUntil &archived, const LoggerClockReading &loggerClock, int64_t now,
                           uint32_t interval, std::optional<uint32_t> recordBytes) {
    if (!archived.problem.isEmpty()) return ArchiveCoverage::kUnreadable;
    // A missing count does not equal 0 and falls through. Tested before the logger is looked at,
    // so an empty logger is covered even when the archive does not know it.
    if (recordBytes == 0u) return ArchiveCoverage::kCovered;
    if (!archived.known || !archived.lastSample) return ArchiveCoverage::kLoggerUnknown;
    // At least 1, so that with interval 0 a clock equal to the last sample still counts as
    // covered.
    const int64_t step = std::max<uint32_t>(interval, 1);
    // A newer sample is due one whole interval after the last. With the last at 1000 and interval
    // 60, a logger clock of 1059 is covered and 1060 is not.
    return loggerClock.At(now) < *archived.lastSample + step ? ArchiveCoverage::kCovered
                                                             : ArchiveCoverage::kNewerSamples;
}
