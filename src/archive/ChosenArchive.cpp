// SPDX-License-Identifier: MIT
#include "archive/ChosenArchive.h"

#include <algorithm>

#include "archive/ArchiveChoice.h"
#include "archive/ArchiveLoggers.h"
#include "archive/ArchiveSeal.h"
#include "archive/LoggerIdentity.h"
#include "archive/Provenance.h"

OpenedArchive OpenChosenArchive(const std::string &programFolder) {
    const StoredArchiveChoice stored = ReadArchiveChoice(programFolder);
    if (!stored.choice) return {nullptr, stored.problem};
    return OpenArchive(stored.choice->location);
}

DownloadArchiving ArchiveWrittenDownload(const std::string &programFolder, std::span<const uint8_t> fileBytes,
                                         const QString &fileName, const LoggerConfigRecord &configuration) {
    const StoredArchiveChoice stored = ReadArchiveChoice(programFolder);
    if (!stored.choice) return {DownloadArchiving::Outcome::kFailed, stored.problem, {}, {}};
    if (!stored.choice->archiving) return {DownloadArchiving::Outcome::kOff, {}, {}, {}};
    const OpenedArchive opened = OpenArchive(stored.choice->location);
    if (!opened.archive) return {DownloadArchiving::Outcome::kFailed, opened.problem, {}, {}};
    DownloadToArchive download;
    download.kind = DownloadKind::kDownload;
    download.fileBytes = fileBytes;
    download.fileName = fileName;
    download.configuration = configuration;
    download.provenance = CurrentProvenance();
    ArchivedDownload details = ArchiveDownload(*opened.archive, download);
    if (!details.problem.isEmpty())
        return {DownloadArchiving::Outcome::kFailed,
                QStringLiteral("%1 (%2)").arg(details.problem, ArchiveLocationText(opened.archive->Location())), {}, {}};
    const SealOutcome sealed = SealIfChosen(*opened.archive, stored.choice->sealing, download.provenance);
    if (sealed.problem.isEmpty() && stored.choice->sealing) details.chainHead = sealed.head.Text();
    return {DownloadArchiving::Outcome::kArchived, {}, std::move(details), sealed.problem};
}

ArchivedUntil ArchivedUntilFor(const std::string &programFolder, const LoggerConfigRecord &configuration) {
    const OpenedArchive opened = OpenChosenArchive(programFolder);
    if (!opened.archive) return {opened.problem, false, std::nullopt};
    const FoundLogger found = FindLogger(*opened.archive, IdentityOfConfiguration(configuration));
    if (!found.problem.isEmpty()) return {found.problem, false, std::nullopt};
    if (!found.logger) return {};
    return {{}, true, found.logger->last};
}

ArchiveCoverage CoverageOf(const ArchivedUntil &archived, int64_t loggerNow, uint32_t interval) {
    if (!archived.problem.isEmpty()) return ArchiveCoverage::kUnreadable;
    if (!archived.known || !archived.lastSample) return ArchiveCoverage::kLoggerUnknown;
    const int64_t step = std::max<uint32_t>(interval, 1);
    return loggerNow < *archived.lastSample + step ? ArchiveCoverage::kCovered : ArchiveCoverage::kNewerSamples;
}
