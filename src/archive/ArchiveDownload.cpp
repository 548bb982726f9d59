// SPDX-License-Identifier: MIT
#include "archive/ArchiveDownload.h"

#include <QJsonObject>
#include <QVariant>
#include <algorithm>
#include <array>
#include <vector>

#include "archive/AuditTrail.h"
#include "archive/HistoryRows.h"
#include "archive/HistoryMerge.h"
#include "archive/LoggerIdentity.h"
#include "archive/SampleRows.h"
#include "archive/Sha256.h"
#include "archive/SqlStatements.h"
#include "archive/WriteTransaction.h"
#include "datafile/DataFileReader.h"

namespace {

QString KindText(DownloadKind kind) { return kind == DownloadKind::kDownload ? "download" : "import"; }

// Wraps the bytes without copying them, so the result is valid only while the span's memory lives.
// Here that is the caller's download, which outlasts each use; do not keep the result beyond it.
QByteArray Bytes(std::span<const uint8_t> bytes) {
    return QByteArray::fromRawData(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// The file's samples as rows of this download, by time, and at one time in file order.
std::vector<SampleRow> ByTime(const DataFileContent &content, int64_t downloadId) {
    std::vector<SampleRow> rows;
    rows.reserve(content.samples.size());
    for (const DataSegment &segment : content.segments)
        for (std::size_t k = 0; k < segment.SampleCount(); ++k)
            rows.push_back({segment.TimeOf(k), 0, AsStored(content.samples[segment.firstSample + k]), downloadId,
                            static_cast<int64_t>(segment.firstSample + k)});
    // Segments follow each other in the file but not necessarily in time: times 10, 20, 15 become
    // 10, 15, 20. The caller relies on this order when it takes the first and last row as the ends
    // of the time range.
    std::stable_sort(rows.begin(), rows.end(), [](const SampleRow &a, const SampleRow &b) { return a.time < b.time; });
    return rows;
}

// The header is written back to its file form from the parsed fields. Together with the index and
// first sample it ties each stored segment to its place in the file.
void InsertSegments(const QSqlDatabase &database, int64_t downloadId, const DataFileContent &content) {
    for (std::size_t i = 0; i < content.segments.size(); ++i) {
        std::array<uint8_t, kSegmentHeaderSize> header;
        WriteSegmentHeader(header, content.segments[i].header);
        RunSql(database,
               QStringLiteral(
                   "INSERT INTO segments (download_id, segment_index, first_sample, header) VALUES (?, ?, ?, ?)"),
               {static_cast<qlonglong>(downloadId), static_cast<int>(i),
                static_cast<qlonglong>(content.segments[i].firstSample),
                QByteArray(reinterpret_cast<const char *>(header.data()), kSegmentHeaderSize)});
    }
}

// Does all the writing in one transaction: logger, download, segments, history rows and audit
// entry. Any step may throw ArchiveFailure, which leaves before Commit, so the result with its ids
// is returned only for a finished archiving.
ArchivedDownload Archived(const Archive &archive, const DownloadToArchive &download, const DataFileContent &content) {
    const QSqlDatabase database = archive.Database();
    const QString fileHash = Sha256Hex(Bytes(download.fileBytes));
    ArchivedDownload result;
    result.samples = content.samples.size();
    WriteTransaction transaction(archive);
    if (download.kind == DownloadKind::kImport) {
        // MIN yields one row even when nothing matches, with a null value, and picks the earliest
        // of several equal files. Only imports are checked: a download with the same bytes is
        // recorded again as an event of its own.
        const QVariant same =
            SqlValue(database, QStringLiteral("SELECT MIN(id) FROM downloads WHERE sha256 = ?"), {fileHash});
        if (!same.isNull()) {
            result.alreadyArchived = true;
            result.downloadId = same.toLongLong();
            result.loggerId =
                SqlValue(database, QStringLiteral("SELECT logger_id FROM downloads WHERE id = ?"), {same}).toLongLong();
            result.chainHead = AuditChainHead(database).Text();
            // Leaves without Commit, as nothing was written. The counts of added and differing
            // samples keep their initial values, and the chain head is the current one, since no
            // audit entry is made.
            return result;
        }
    }
    result.loggerId = LoggerFor(database, IdentityOf(download.configuration, content));
    result.downloadId = NextId(database, QStringLiteral("downloads"));
    // A null of byte array type, so that a download without a configuration stores NULL in that
    // column instead of an empty record.
    QVariant configuration(QMetaType::fromType<QByteArray>());
    QJsonObject details{{"file", download.fileName}, {"sha256", fileHash}};
    if (download.configuration) {
        const QByteArray record(reinterpret_cast<const char *>(&*download.configuration), kLoggerConfigSize);
        configuration = record;
        details["configuration_sha256"] = Sha256Hex(record);
    }
    const Provenance &by = download.provenance;
    RunSql(database,
           QStringLiteral("INSERT INTO downloads (id, logger_id, kind, archived_at, os_user, host, file_name, sha256, "
                          "file_bytes, configuration) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {static_cast<qlonglong>(result.downloadId), static_cast<qlonglong>(result.loggerId), KindText(download.kind),
            static_cast<qlonglong>(by.time), by.osUser, by.host, download.fileName, fileHash, Bytes(download.fileBytes),
            configuration});
    InsertSegments(database, result.downloadId, content);

    const std::vector<SampleRow> samples = ByTime(content, result.downloadId);
    // Compares only with the logger's stored rows between this file's earliest and latest time,
    // which are its first and last row after the sort.
    const HistoryMerge merge =
        MergeIntoHistory(samples, RowsBetween(database, result.loggerId, samples.front().time, samples.back().time));
    AddToHistory(archive, result.loggerId, merge.added);
    result.differing = merge.differing;
    // merge.added holds the differing rows too, so they are taken out to count each row once: 100
    // rows to add, 3 of them differing, give 97 added and 3 differing.
    result.added = merge.added.size() - merge.differing;

    details["samples"] = static_cast<qint64>(result.samples);
    details["added"] = static_cast<qint64>(result.added);
    details["differing"] = static_cast<qint64>(result.differing);
    AuditEntry entry;
    entry.provenance = by;
    entry.action = KindText(download.kind);
    entry.loggerId = result.loggerId;
    entry.downloadId = result.downloadId;
    entry.details = DetailsText(details);
    // The audit entry comes last because its details carry the final counts. Being in the same
    // transaction, it is committed together with the data it describes, and the head returned is
    // that of this entry.
    result.chainHead = HeadOf(AppendAudit(database, entry)).Text();
    transaction.Commit();
    return result;
}

}  // namespace

ArchivedDownload ArchiveDownload(const Archive &archive, const DownloadToArchive &download) {
    // The file is parsed before the database is touched, so an unreadable one is refused without
    // starting a transaction.
    const DataFileContent content = ReadDataFile(download.fileBytes);
    ArchivedDownload refused;
    if (content.problem != ReadProblem::kNone) {
        refused.problem = "the data file " + QString::fromStdString(ReadProblemText(content));
        return refused;
    }
    // Turns a failure into a result with a problem text. It is reported through the separate
    // refused object, so no id or count from the abandoned attempt reaches the caller.
    try {
        return Archived(archive, download, content);
    } catch (const ArchiveFailure &failure) {
        // An empty problem reads as archived: never let a failure without words pass for one.
        refused.problem = failure.reason.isEmpty() ? QStringLiteral("the archive failed without giving a reason")
                                                   : failure.reason;
        return refused;
    }
}
