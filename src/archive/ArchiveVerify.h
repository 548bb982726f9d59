// SPDX-License-Identifier: MIT
// Checking an archive: the audit trail's chain of hashes, every stored file against its SHA-256 and
// its audit row, every segment and sample against the file it came from, and every sample of every
// file present in its logger's history. The check itself is appended to the audit trail.
#pragma once

#include <QString>
#include <cstddef>

#include "archive/Archive.h"
#include "archive/Provenance.h"

struct VerifyReport {
    QString problem;   // the archive could not be read through: nothing was checked to the end
    QString mismatch;  // the first row that does not match, named; empty when all match
    std::size_t auditRows = 0;
    std::size_t downloads = 0;
    std::size_t samples = 0;
    QString recordProblem;  // why the check could not be appended to the audit trail
    QString chainHead;      // the trail's head, after the check's own row when it was appended
};

VerifyReport VerifyArchive(const Archive &archive, const Provenance &provenance);
