// SPDX-License-Identifier: MIT
// The line the erase question adds when the logger may hold samples the archive does not.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "archive/ChosenArchive.h"

// `recordBytes` is what the logger reports it holds; `clock` and `interval` its configuration.
// The logger stamps a record every interval up to its clock, so it holds samples newer than the
// archive's last one once its clock has run a whole interval past that sample. Nothing when every
// sample the logger can hold is archived, or when it holds none.
std::optional<QString> EraseWarning(const ArchivedUntil &archived, uint32_t recordBytes, uint32_t clock,
                                    uint32_t interval);
