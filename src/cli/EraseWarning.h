// SPDX-License-Identifier: MIT
// The line the erase question adds when the logger may hold samples the archive does not.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "archive/ChosenArchive.h"

// `recordBytes` is what the logger reports it holds (nothing when it did not say), `clock` its clock
// as read and `interval` its configuration; CoverageOf decides. Nothing when every sample the
// logger can hold is archived, or when it holds none.
std::optional<QString> EraseWarning(const ArchivedUntil &archived, std::optional<uint32_t> recordBytes,
                                    const LoggerClockReading &clock, int64_t now, uint32_t interval);
