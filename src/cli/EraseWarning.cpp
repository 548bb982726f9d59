// SPDX-License-Identifier: MIT
#include "cli/EraseWarning.h"

#include "datafile/IsoTime.h"

std::optional<QString> EraseWarning(const ArchivedUntil &archived, uint32_t recordBytes, uint32_t clock,
                                    uint32_t interval) {
    if (!archived.problem.isEmpty())
        return QStringLiteral("The archive could not be read (%1): whether these records are archived is not known.")
            .arg(archived.problem);
    if (recordBytes == 0) return std::nullopt;
    if (!archived.known || !archived.lastSample)
        return QStringLiteral("None of the logger's records are in the archive.");
    if (int64_t{clock} < *archived.lastSample + int64_t{interval}) return std::nullopt;
    return QStringLiteral("The logger holds records newer than the archive's last one (%1): they are not archived.")
        .arg(QString::fromStdString(IsoTime(*archived.lastSample, false)));
}
