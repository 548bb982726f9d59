// SPDX-License-Identifier: MIT
#include "cli/AuditRecord.h"

#include "archive/ArchiveChoice.h"
#include "archive/ChosenArchive.h"
#include "cli/Output.h"
#include "platform/ExeFolder.h"
#include "platform/PathBytes.h"

std::string ProgramFolder() { return PathToBytes(ExeFolder()); }

void RecordInAuditTrail(const std::function<QString(const Archive &)> &record) {
    const StoredArchiveChoice stored = ReadArchiveChoice(ProgramFolder());
    // Only a choice that was read and says off ends here silently. One that cannot be read goes on
    // to the opening below, so it is not mistaken for archiving turned off.
    if (stored.choice && !stored.choice->archiving) return;
    const OpenedArchive opened = OpenChosenArchive(ProgramFolder());
    // `record` runs only on an opened archive; otherwise the reason it did not open is reported in
    // its place. An empty text means the row was added.
    const QString problem = opened.archive ? record(*opened.archive) : opened.problem;
    if (!problem.isEmpty()) PrintErr(QStringLiteral("qm471-cli: not in the audit trail: %1\n").arg(problem));
}
