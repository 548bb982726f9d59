// SPDX-License-Identifier: MIT
// SQLite's fast path for the samples table: one statement stepped per row through the engine's
// own calls on Qt's connection, as its shell imports, without Qt SQL's per-value cost.
#pragma once

#include <QSqlDatabase>
#include <cstdint>
#include <span>

#include "archive/SampleRows.h"

// Inside the caller's transaction; throws ArchiveFailure.
void InsertSqliteSampleRows(const QSqlDatabase &database, int64_t loggerId, std::span<const SampleRow> rows);
