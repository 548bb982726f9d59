// SPDX-License-Identifier: MIT
// What is done to a logger besides downloading, for the audit trail: an erase, and a configuration
// written with each field it changed.
#pragma once

#include <QJsonObject>
#include <QString>
#include <cstdint>
#include <optional>

#include "archive/Archive.h"
#include "archive/Provenance.h"
#include "device/LoggerConfig.h"

// Each field the program shows or sets that differs, as "field": [old, new]: description, clock
// (ISO 8601, UTC), interval_seconds, temperature_unit ("C" or "F"), the four limits in the
// record's own whole units, and alarm ("on" or "off"). Reserved and pass-through bytes are not the
// user's and are left out.
QJsonObject ConfigurationChanges(const LoggerConfigRecord &before, const LoggerConfigRecord &after);

// Appends an "erase" row for the logger `config` was read from, with how many records it held
// ("records", null when the caller did not ask the logger) and the newest sample the archive held
// of it then ("newest_archived_sample", ISO 8601 UTC, null when none): what the erase may have
// lost is the difference. Empty, or why it could not.
QString RecordErase(const Archive &archive, const LoggerConfigRecord &config, std::optional<uint32_t> recordsHeld,
                    const Provenance &provenance);

// Appends a "configuration" row for the logger as `before` names it, with ConfigurationChanges;
// empty, or why it could not.
QString RecordConfigurationWrite(const Archive &archive, const LoggerConfigRecord &before,
                                 const LoggerConfigRecord &after, const Provenance &provenance);
