// SPDX-License-Identifier: MIT
// PostgreSQL's own bulk path for the samples table: COPY, through libpq on Qt's connection.
#pragma once

#include <QSqlDatabase>
#include <cstdint>
#include <span>

#include "archive/SampleRows.h"

// Inside the caller's transaction; throws ArchiveFailure.
void CopySampleRows(const QSqlDatabase &database, int64_t loggerId, std::span<const SampleRow> rows);
