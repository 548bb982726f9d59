// SPDX-License-Identifier: MIT
// The archive the user chose (ArchiveChoice), as every program uses it around the logger: a
// download archived once its data file is written, and the question before an erase.
#pragma once

#include <QString>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "archive/Archive.h"
#include "archive/ArchiveDownload.h"
#include "archive/PendingArchive.h"
#include "device/LoggerConfig.h"

// Opens the chosen archive whether or not downloads are archived (reading it back, verifying).
// `problem` names what failed: the stored choice, or the archive itself.
OpenedArchive OpenChosenArchive(const std::string &programFolder);

struct DownloadArchiving {
    enum class Outcome {
        kArchived,  // `details` says what was added
        kOff,       // the user turned archiving off: nothing tried
        kFailed,    // `problem` says why; the data file is written all the same
    };
    Outcome outcome = Outcome::kFailed;
    QString problem;
    ArchivedDownload details;
    QString sealProblem;   // archived, but the seal chosen after each archiving failed: why
    QString queueProblem;  // the queue of files not archived (PendingArchive.h) could not be kept: why
    std::vector<PendingRetry> retried;  // once archived, the files that waited in the queue
};

// Before a download's data file is written: from then until its archiving commits it waits in the
// queue of files not archived, so that a program stopped in between leaves it recorded (as gone,
// should it be stopped before the file is written). Unqueue takes back a file that could not be
// written after all. Empty, or why not, naming the queue.
QString QueueDownloadFile(const std::string &programFolder, std::span<const uint8_t> fileBytes, const QString &fileName,
                          const LoggerConfigRecord &configuration);
QString UnqueueDownloadFile(const std::string &programFolder, const QString &fileName);

// Archives a data file a download has just written (`fileBytes` exactly as written to `fileName`),
// with the configuration read at that download, unless the user turned archiving off. The file is
// in the queue of files not archived from before the archiving starts until it commits, so that a
// program killed in between, an archive that fails or archiving off leaves it recorded; once it is
// archived, the files that waited are archived too.
DownloadArchiving ArchiveWrittenDownload(const std::string &programFolder, std::span<const uint8_t> fileBytes,
                                         const QString &fileName, const LoggerConfigRecord &configuration);

// Before an erase: the time of the newest sample the chosen archive holds for the attached logger,
// as a download from it would be filed. `known` is false when the archive does not know the logger.
struct ArchivedUntil {
    QString problem;  // the archive could not be read; the question must then say so
    bool known = false;
    std::optional<int64_t> lastSample;
};
ArchivedUntil ArchivedUntilFor(const std::string &programFolder, const LoggerConfigRecord &configuration);

// The logger's clock as read from it (or written to it), and the PC's time at that moment. The
// clock runs on as the PC's does, so its time later is known without asking the logger again,
// whether it is ahead of the PC's or behind it.
struct LoggerClockReading {
    int64_t clock = 0;
    int64_t readAt = 0;  // the PC's time (seconds since 1970 UTC) when `clock` was read

    int64_t At(int64_t now) const { return clock + std::max<int64_t>(now - readAt, 0); }
};

// What the archive holds of the attached logger's samples, for the question before an erase,
// asked of the window and of qm471-cli alike. The logger stamps a sample every `interval` up to
// its own clock, so it holds one newer than the archive's last once its clock, at the PC's `now`,
// has run a whole interval past that sample. A logger known to hold no record (`recordBytes` 0)
// has nothing to lose.
enum class ArchiveCoverage {
    kUnreadable,     // the archive could not be read: `ArchivedUntil::problem` says why
    kLoggerUnknown,  // the archive holds no sample of this logger
    kNewerSamples,   // the logger holds samples after the archive's last one
    kCovered,        // every sample the logger can hold is archived
};
ArchiveCoverage CoverageOf(const ArchivedUntil &archived, const LoggerClockReading &loggerClock, int64_t now,
                           uint32_t interval, std::optional<uint32_t> recordBytes);
