// SPDX-License-Identifier: MIT
// The loggers an archive knows, and linking two histories of one logger whose description changed.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "archive/Archive.h"
#include "archive/LoggerIdentity.h"
#include "archive/Provenance.h"

struct ArchivedLogger {
    int64_t id = 0;
    QString modelCode;
    QString description;
    std::optional<int64_t> linkedInto;  // the logger whose history holds this one's
    int64_t downloads = 0;              // archived under this model code and description
    int64_t samples = 0;                // in its history, one per time
    int64_t differing = 0;              // kept beside a sample of other values at the same time
    std::optional<int64_t> first;       // its history's first and last sample time
    std::optional<int64_t> last;
};

struct LoggerList {
    QString problem;  // empty when read
    std::vector<ArchivedLogger> loggers;
};

// Every logger, by id.
LoggerList ArchivedLoggers(const Archive &archive);

// The logger whose history a download from this one would join; none when the archive does not
// know it (nor a problem). For the question before an erase: are there samples newer than `last`?
struct FoundLogger {
    QString problem;
    std::optional<ArchivedLogger> logger;
};
FoundLogger FindLogger(const Archive &archive, const LoggerIdentity &identity);

struct LinkOutcome {
    QString problem;            // empty when linked; otherwise why nothing changed
    std::size_t moved = 0;      // samples the history had not held
    std::size_t same = 0;       // samples it held already with the same values
    std::size_t differing = 0;  // kept beside a sample of other values
};

// Makes `fromId`'s history part of `intoId`'s: its samples move over as an archiving adds samples
// (never replacing one), and every later download under its model code and description joins
// `intoId`. Appended to the audit trail.
LinkOutcome LinkLoggers(const Archive &archive, int64_t fromId, int64_t intoId, const Provenance &provenance);
