// SPDX-License-Identifier: MIT
#include "archive/AuditListing.h"

#include "archive/SqlStatements.h"

AuditListing ListAuditTrail(const Archive &archive) {
    AuditListing listing;
    try {
        listing.rows = ReadAuditTrail(archive.Database());
        listing.chainHead = listing.rows.empty() ? kAuditGenesisHash : listing.rows.back().hash;
    } catch (const ArchiveFailure &failure) {
        listing.problem = failure.reason;
        listing.rows.clear();
    }
    return listing;
}
