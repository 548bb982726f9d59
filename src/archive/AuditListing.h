// SPDX-License-Identifier: MIT
// The audit trail read back whole, for a person or a script to look through.
#pragma once

#include <QString>
#include <vector>

#include "archive/Archive.h"
#include "archive/AuditTrail.h"

struct AuditListing {
    QString problem;               // empty when read
    std::vector<AuditEntry> rows;  // in order
    AuditHead chainHead;           // the last row
};

// Lists the rows as stored; checking them is VerifyArchive's job.
AuditListing ListAuditTrail(const Archive &archive);
