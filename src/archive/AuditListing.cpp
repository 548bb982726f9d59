// SPDX-License-Identifier: MIT
#include "archive/AuditListing.h"

#include "archive/SqlStatements.h"

// Reads the whole audit trail and takes its last row as head; on an ArchiveFailure it returns the
// reason and no rows.
AuditListing ListAuditTrail(const Archive &archive) {
    AuditListing listing;
    try {
        listing.rows = ReadAuditTrail(archive.Database());
        if (!listing.rows.empty()) listing.chainHead = HeadOf(listing.rows.back());
    } catch (const ArchiveFailure &failure) {
        listing.problem = failure.reason;
        listing.rows.clear();
    }
    return listing;
}
