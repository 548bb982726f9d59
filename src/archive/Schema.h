// SPDX-License-Identifier: MIT
// The archive's tables, one schema for every engine, and the forward migrations between its versions.
#pragma once

#include "archive/Archive.h"

// The schema this program writes. An archive stores its version in the table archive_schema.
constexpr int kArchiveSchemaVersion = 5;

// Creates the schema in an empty database or migrates an older one forward, in one transaction;
// throws ArchiveFailure, leaving the database unchanged, for a newer schema or a database that
// holds anything but an archive.
void PrepareSchema(const Archive &archive);
