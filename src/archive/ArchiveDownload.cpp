// SPDX-License-Identifier: MIT
#include "archive/ArchiveDownload.h"

#include <QJsonObject>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "archive/AuditTrail.h"
#include "archive/LoggerIdentity.h"
#include "archive/SampleRows.h"
#include "archive/Sha256.h"
#include "archive/SqlStatements.h"
#include "archive/WriteTransaction.h"
#include "datafile/DataFileReader.h"

namespace {

struct TimedSample {
    int64_t time = 0;
    uint32_t index = 0;  // in the file
};

struct StoredAt {
    int64_t time = 0;
    int variant = 0;
    StoredValues values;
};

QString KindText(DownloadKind kind) { return kind == DownloadKind::kDownload ? "download" : "import"; }

QByteArray Bytes(std::span<const uint8_t> bytes) {
    return QByteArray::fromRawData(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

StoredValues AsStored(const LoggerSample &sample) {
    const auto number = [](float value) { return std::isnan(value) ? std::optional<double>() : double{value}; };
    return {number(sample.temperatureC), number(sample.humidity), sample.flags};
}

// The file's samples by time, and at one time in file order.
std::vector<TimedSample> ByTime(const DataFileContent &content) {
    std::vector<TimedSample> samples;
    samples.reserve(content.samples.size());
    for (const DataSegment &segment : content.segments)
        for (std::size_t k = 0; k < segment.SampleCount(); ++k)
            samples.push_back({segment.TimeOf(k), static_cast<uint32_t>(segment.firstSample + k)});
    std::sort(samples.begin(), samples.end(), [](const TimedSample &a, const TimedSample &b) {
        return a.time != b.time ? a.time < b.time : a.index < b.index;
    });
    return samples;
}

std::vector<StoredAt> StoredBetween(const QSqlDatabase &database, int64_t loggerId, int64_t first, int64_t last) {
    QSqlQuery rows =
        RunSql(database,
               QStringLiteral("SELECT sample_time, variant, temperature_c, humidity, flags FROM samples "
                              "WHERE logger_id = ? AND sample_time BETWEEN ? AND ? "
                              "ORDER BY sample_time, variant"),
               {static_cast<qlonglong>(loggerId), static_cast<qlonglong>(first), static_cast<qlonglong>(last)});
    std::vector<StoredAt> stored;
    while (rows.next())
        stored.push_back({rows.value(0).toLongLong(), rows.value(1).toInt(),
                          ValuesFromColumns(rows.value(2), rows.value(3), rows.value(4))});
    return stored;
}

// The rows to add: a sample the history holds with the same values (or that came earlier in this
// file) adds nothing; one of other values becomes the next variant at its time.
std::vector<SampleRow> NewRows(const DataFileContent &content, const std::vector<TimedSample> &byTime,
                               const std::vector<StoredAt> &stored, std::size_t &differing) {
    std::vector<SampleRow> rows;
    rows.reserve(byTime.size());
    std::vector<StoredAt> atTime;  // what the history holds at the time being looked at
    auto next = stored.begin();
    for (std::size_t i = 0; i < byTime.size(); ++i) {
        const int64_t time = byTime[i].time;
        if (i == 0 || byTime[i - 1].time != time) {
            atTime.clear();
            while (next != stored.end() && next->time < time) ++next;
            for (; next != stored.end() && next->time == time; ++next) atTime.push_back(*next);
        }
        const LoggerSample &sample = content.samples[byTime[i].index];
        if (std::any_of(atTime.begin(), atTime.end(),
                        [&](const StoredAt &held) { return SameValues(held.values, sample); }))
            continue;
        const int variant = atTime.empty() ? 0
                                           : std::max_element(
                                                 atTime.begin(), atTime.end(),
                                                 [](auto &a, auto &b) {
                                                     return a.variant < b.variant;
                                                 })->variant +
                                                 1;
        if (variant > 0) ++differing;
        atTime.push_back({time, variant, AsStored(sample)});
        rows.push_back({time, variant, sample, byTime[i].index});
    }
    return rows;
}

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

ArchivedDownload Archived(const Archive &archive, const DownloadToArchive &download, const DataFileContent &content) {
    const QSqlDatabase database = archive.Database();
    const QString fileHash = Sha256Hex(Bytes(download.fileBytes));
    ArchivedDownload result;
    result.samples = content.samples.size();
    WriteTransaction transaction(archive);
    if (download.kind == DownloadKind::kImport) {
        const QVariant same =
            SqlValue(database, QStringLiteral("SELECT MIN(id) FROM downloads WHERE sha256 = ?"), {fileHash});
        if (!same.isNull()) {
            result.alreadyArchived = true;
            result.downloadId = same.toLongLong();
            result.loggerId =
                SqlValue(database, QStringLiteral("SELECT logger_id FROM downloads WHERE id = ?"), {same}).toLongLong();
            result.chainHead = AuditChainHead(database);
            return result;
        }
    }
    result.loggerId = LoggerFor(database, IdentityOf(download.configuration, content));
    result.downloadId = NextId(database, QStringLiteral("downloads"));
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

    const std::vector<TimedSample> byTime = ByTime(content);
    const std::vector<StoredAt> stored =
        StoredBetween(database, result.loggerId, byTime.front().time, byTime.back().time);
    const std::vector<SampleRow> rows = NewRows(content, byTime, stored, result.differing);
    InsertSampleRows(archive, result.loggerId, result.downloadId, rows);
    result.added = rows.size() - result.differing;

    details["samples"] = static_cast<qint64>(result.samples);
    details["added"] = static_cast<qint64>(result.added);
    details["differing"] = static_cast<qint64>(result.differing);
    AuditEntry entry;
    entry.provenance = by;
    entry.action = KindText(download.kind);
    entry.loggerId = result.loggerId;
    entry.downloadId = result.downloadId;
    entry.details = DetailsText(details);
    result.chainHead = AppendAudit(database, entry).hash;
    transaction.Commit();
    return result;
}

}  // namespace

ArchivedDownload ArchiveDownload(const Archive &archive, const DownloadToArchive &download) {
    const DataFileContent content = ReadDataFile(download.fileBytes);
    ArchivedDownload refused;
    if (content.problem != ReadProblem::kNone) {
        refused.problem = "the data file " + QString::fromStdString(ReadProblemText(content));
        return refused;
    }
    try {
        return Archived(archive, download, content);
    } catch (const ArchiveFailure &failure) {
        refused.problem = failure.reason;
        return refused;
    }
}
