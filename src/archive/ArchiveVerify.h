// SPDX-License-Identifier: MIT
// Checking an archive: every row accounted for. The audit trail's chain of hashes; every download
// the trail added still there, its stored file matching the SHA-256 and its file name, user, host
// and time matching the row that added it, filed under the logger its own record names; every
// segment and sample against the file it came from, as many samples from each download as its row
// says it added; every sample of every file present in its logger's history. Against a head printed
// earlier and against sealed checkpoints when given. The check itself is appended to the audit
// trail when the archive may be written; it reads alone otherwise. Every review signature not
// revoked is checked against what it signed, whatever else was found.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <optional>

#include "archive/Archive.h"
#include "archive/AuditTrail.h"
#include "archive/Provenance.h"

struct VerifyOptions {
    std::optional<AuditHead> head;        // the trail still holds this row with this hash
    std::optional<QByteArray> sealKey;    // every seal made with this public key, and at least one
};

struct VerifyReport {
    QString problem;   // the archive could not be read through: nothing was checked to the end
    QString mismatch;  // the first row that does not match, named; empty when all match
    QStringList signatures;  // each review signature that no longer matches what it signed, named
    std::size_t auditRows = 0;
    std::size_t downloads = 0;
    std::size_t samples = 0;
    QString recordProblem;  // why the check could not be appended to the audit trail
    AuditHead head;         // the trail's head: after the check's own row when it was appended
};

VerifyReport VerifyArchive(const Archive &archive, const Provenance &provenance, const VerifyOptions &options = {});
