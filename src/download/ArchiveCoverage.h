// SPDX-License-Identifier: MIT
// Whether the attached logger holds samples the archive lacks, for the question before an erase.
#pragma once

#include <QString>
#include <cstdint>

#include "archive/ChosenArchive.h"
#include "device/LoggerConfig.h"

// The sentence the erase question gains, in the interface language, or an empty one when the
// archive holds everything the logger can hold, as CoverageOf decides: with `config`'s interval
// and its clock as read at the PC's time `clockAt`, run on to `now`.
QString ArchiveCoverageSentence(const ArchivedUntil &archived, const LoggerConfigRecord &config, int64_t clockAt,
                                int64_t now);
