// SPDX-License-Identifier: MIT
// Whether the attached logger holds samples the archive lacks, for the question before an erase.
#pragma once

#include <QString>
#include <cstdint>

#include "archive/ChosenArchive.h"
#include "device/LoggerConfig.h"

// The sentence the erase question gains, in the interface language, or an empty one when the
// archive holds everything the logger can hold. The logger records one sample per interval, so it
// holds one newer than the archive's last once an interval has passed on its clock: taken as the
// later of the clock last read and the PC's `now` (a stale reading must never hide new samples).
QString ArchiveCoverageSentence(const ArchivedUntil &archived, const LoggerConfigRecord &config, int64_t now);
