// SPDX-License-Identifier: MIT
#include "archive/ArchiveVerify.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <array>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "archive/AuditTrail.h"
#include "archive/HistoryBlocks.h"
#include "archive/ReadSnapshot.h"
#include "archive/SampleRows.h"
#include "archive/Sha256.h"
#include "archive/SqlStatements.h"
#include "archive/WriteTransaction.h"
#include "datafile/DataFileReader.h"
#include "datafile/IsoTime.h"

namespace {

// Stops the check at the first row that does not match.
struct Mismatch {
    QString text;
};

QString TimeText(int64_t time) { return QString::fromStdString(IsoTime(time, false)); }

std::span<const uint8_t> Span(const QByteArray &bytes) {
    return {reinterpret_cast<const uint8_t *>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

struct DownloadFacts {
    int64_t loggerId = 0;   // as archived
    int64_t historyId = 0;  // the logger whose history holds its samples (after a link)
};

class Verifier {
public:
    Verifier(const QSqlDatabase &database, VerifyReport &report) : m_database(database), m_report(report) {}

    void Run() {
        CheckAuditChain();
        CheckDownloads();
        CheckSamples();
    }

private:
    void CheckAuditChain() {
        const std::vector<AuditEntry> trail = ReadAuditTrail(m_database);
        m_report.auditRows = trail.size();
        if (const std::optional<QString> broken = FirstBrokenRow(trail)) throw Mismatch{*broken};
        for (const AuditEntry &entry : trail)
            if (entry.downloadId && (entry.action == u"download" || entry.action == u"import"))
                m_downloadRows.emplace(*entry.downloadId, entry);
    }

    void CheckDownloads() {
        std::vector<int64_t> ids;
        QSqlQuery list = RunSql(m_database, QStringLiteral("SELECT id FROM downloads ORDER BY id"));
        while (list.next()) ids.push_back(list.value(0).toLongLong());
        for (const int64_t id : ids) CheckDownload(id);
    }

    void CheckDownload(int64_t id) {
        ++m_report.downloads;
        QSqlQuery row =
            RunSql(m_database,
                   QStringLiteral("SELECT d.logger_id, COALESCE(l.merged_into, l.id), d.kind, d.archived_at, "
                                  "d.os_user, d.host, d.sha256, d.file_bytes, d.configuration FROM downloads d "
                                  "JOIN loggers l ON l.id = d.logger_id WHERE d.id = ?"),
                   {static_cast<qlonglong>(id)});
        if (!row.next()) throw Mismatch{QStringLiteral("download %1: its logger is missing").arg(id)};
        const DownloadFacts facts{row.value(0).toLongLong(), row.value(1).toLongLong()};
        const QString kind = row.value(2).toString();
        const Provenance by{row.value(3).toLongLong(), row.value(4).toString(), row.value(5).toString()};
        const QString sha256 = row.value(6).toString();
        const QByteArray file = row.value(7).toByteArray();
        const QVariant configuration = row.value(8);
        row.finish();
        m_downloads[id] = facts;

        const QString name = QStringLiteral("download %1").arg(id);
        if (Sha256Hex(file) != sha256)
            throw Mismatch{name + QStringLiteral(": its stored file does not match its SHA-256")};
        const auto audit = m_downloadRows.find(id);
        if (audit == m_downloadRows.end()) throw Mismatch{name + QStringLiteral(": the audit trail has no row for it")};
        const AuditEntry &entry = audit->second;
        const QJsonObject details = QJsonDocument::fromJson(entry.details.toUtf8()).object();
        const QString configurationHash = configuration.isNull() ? QString() : Sha256Hex(configuration.toByteArray());
        if (entry.action != kind || entry.loggerId != facts.loggerId || entry.provenance.time != by.time ||
            entry.provenance.osUser != by.osUser || entry.provenance.host != by.host ||
            details["sha256"].toString() != sha256 || details["configuration_sha256"].toString() != configurationHash)
            throw Mismatch{name + QStringLiteral(" does not match its audit row %1").arg(entry.seq)};
        CheckSegments(id, ReadDataFile(Span(file)));
    }

    void CheckSegments(int64_t downloadId, const DataFileContent &content) {
        QSqlQuery rows = RunSql(m_database,
                                QStringLiteral("SELECT segment_index, first_sample, header FROM segments "
                                               "WHERE download_id = ? ORDER BY segment_index"),
                                {static_cast<qlonglong>(downloadId)});
        std::size_t count = 0;
        while (rows.next()) {
            const std::size_t index = count++;
            std::array<uint8_t, kSegmentHeaderSize> header{};
            if (index < content.segments.size()) WriteSegmentHeader(header, content.segments[index].header);
            const QByteArray stored = rows.value(2).toByteArray();
            if (index >= content.segments.size() || rows.value(0).toLongLong() != static_cast<qlonglong>(index) ||
                rows.value(1).toLongLong() != static_cast<qlonglong>(content.segments[index].firstSample) ||
                Span(stored).size() != header.size() || !std::equal(header.begin(), header.end(), Span(stored).begin()))
                throw Mismatch{
                    QStringLiteral("download %1: segment %2 does not match its file").arg(downloadId).arg(index)};
        }
        if (count != content.segments.size())
            throw Mismatch{QStringLiteral("download %1: segment %2 of its file is missing").arg(downloadId).arg(count)};
    }

    // Each logger's history: every row agrees with the sample of the file it names, and every sample
    // of its files is in it.
    void CheckSamples() {
        std::map<int64_t, std::vector<int64_t>> downloadsOf;
        for (const auto &[id, facts] : m_downloads) downloadsOf[facts.historyId].push_back(id);
        QSqlQuery histories =
            RunSql(m_database, QStringLiteral("SELECT DISTINCT logger_id FROM samples ORDER BY logger_id"));
        std::vector<int64_t> withSamples;
        while (histories.next()) withSamples.push_back(histories.value(0).toLongLong());
        QSqlQuery packed =
            RunSql(m_database, QStringLiteral("SELECT DISTINCT logger_id FROM history_blocks ORDER BY logger_id"));
        while (packed.next()) withSamples.push_back(packed.value(0).toLongLong());
        for (const auto &[loggerId, downloads] : downloadsOf) withSamples.push_back(loggerId);
        std::sort(withSamples.begin(), withSamples.end());
        withSamples.erase(std::unique(withSamples.begin(), withSamples.end()), withSamples.end());
        for (const int64_t loggerId : withSamples) CheckHistory(loggerId, downloadsOf[loggerId]);
    }

    struct Row {
        int64_t time = 0;
        int variant = 0;
        StoredValues values;
        int64_t downloadId = 0;
        int64_t sourceIndex = 0;
    };

    // The rows of a logger's history that meet `condition` ("?" bound to `values`), in order; the
    // first `limit` of them when one is given.
    std::vector<Row> Rows(int64_t loggerId, const QString &condition, const QVariantList &values,
                          std::optional<int> limit = std::nullopt) {
        QVariantList bound{static_cast<qlonglong>(loggerId)};
        bound.append(values);
        QSqlQuery rows =
            RunSql(m_database,
                   QStringLiteral("SELECT sample_time, variant, temperature_c, humidity, flags, download_id, "
                                  "source_index FROM samples WHERE logger_id = ? AND %1 "
                                  "ORDER BY sample_time, variant%2")
                       .arg(condition, limit ? QStringLiteral(" LIMIT %1").arg(*limit) : QString()),
                   bound);
        std::vector<Row> read;
        while (rows.next())
            read.push_back({rows.value(0).toLongLong(), rows.value(1).toInt(),
                            ValuesFromColumns(rows.value(2), rows.value(3), rows.value(4)), rows.value(5).toLongLong(),
                            rows.value(6).toLongLong()});
        return read;
    }

    void CheckHistory(int64_t loggerId, const std::vector<int64_t> &downloads) {
        // Every row against the file it names, a batch at a time, each after the last one seen; the
        // first samples also against the packed history, in the same pass.
        PackedHistoryCheck packed(m_database, loggerId);
        const QString after = QStringLiteral("(sample_time > ? OR (sample_time = ? AND variant > ?))");
        qlonglong lastTime = std::numeric_limits<qlonglong>::min();
        int lastVariant = -1;
        for (;;) {
            const std::vector<Row> batch = Rows(loggerId, after, {lastTime, lastTime, lastVariant}, 65536);
            if (batch.empty()) break;
            for (const Row &row : batch) {
                CheckRow(loggerId, row);
                if (row.variant == 0) packed.See(row);
            }
            m_report.samples += batch.size();
            lastTime = batch.back().time;
            lastVariant = batch.back().variant;
        }
        // Every sample of every file in the history.
        for (const int64_t downloadId : downloads) {
            const DataFileContent &file = Parsed(downloadId);
            int64_t first = std::numeric_limits<int64_t>::max();
            int64_t last = std::numeric_limits<int64_t>::min();
            for (const DataSegment &segment : file.segments) {
                for (std::size_t k = 0; k < segment.SampleCount(); ++k) {
                    first = std::min(first, segment.TimeOf(k));
                    last = std::max(last, segment.TimeOf(k));
                }
            }
            const std::vector<Row> held = Rows(loggerId, QStringLiteral("sample_time BETWEEN ? AND ?"),
                                               {static_cast<qlonglong>(first), static_cast<qlonglong>(last)});
            for (const DataSegment &segment : file.segments) {
                for (std::size_t k = 0; k < segment.SampleCount(); ++k) {
                    const int64_t time = segment.TimeOf(k);
                    const LoggerSample &sample = file.samples[segment.firstSample + k];
                    auto at = std::lower_bound(held.begin(), held.end(), time,
                                               [](const Row &row, int64_t t) { return row.time < t; });
                    bool found = false;
                    for (; at != held.end() && at->time == time && !found; ++at) found = at->values == AsStored(sample);
                    if (!found)
                        throw Mismatch{
                            QStringLiteral("download %1: its sample %2 (%3) is missing from the history of logger %4")
                                .arg(downloadId)
                                .arg(segment.firstSample + k)
                                .arg(TimeText(time))
                                .arg(loggerId)};
                }
            }
        }
        // A fault of the packed copy only once the samples themselves are known sound.
        packed.Finish();
    }

    // The packed history, which the chart program reads, against the samples table's first samples
    // as they are read: the same sample at each time, from the same file. Its first difference is
    // kept until Finish, so a fault of the samples themselves is named first.
    class PackedHistoryCheck {
    public:
        PackedHistoryCheck(const QSqlDatabase &database, int64_t loggerId)
            : m_name(QStringLiteral("the packed history of logger %1").arg(loggerId)),
              m_cursor(database, loggerId, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()) {}

        void See(const Row &row) {
            Guarded([&] {
                const HistoryRow *held = m_cursor.Next();
                if (!held)
                    m_mismatch = m_name + QStringLiteral(" lacks the sample at %1").arg(TimeText(row.time));
                else if (held->time != row.time || AsStored(held->values) != row.values ||
                         held->downloadId != row.downloadId || held->sourceIndex != row.sourceIndex)
                    m_mismatch = m_name + QStringLiteral(" does not match its samples at %1")
                                              .arg(TimeText(std::min(held->time, row.time)));
            });
        }

        void Finish() {
            Guarded([&] {
                if (const HistoryRow *extra = m_cursor.Next())
                    m_mismatch =
                        m_name +
                        QStringLiteral(" holds a sample at %1 that its samples lack").arg(TimeText(extra->time));
            });
            if (m_mismatch) throw Mismatch{*m_mismatch};
        }

    private:
        // Runs `step` until the first difference; a damaged block is one.
        template <typename Step>
        void Guarded(Step step) {
            if (m_mismatch) return;
            try {
                step();
            } catch (const ArchiveFailure &damaged) {
                m_mismatch = m_name + QStringLiteral(": ") + damaged.reason;
            }
        }

        QString m_name;
        HistoryBlockCursor m_cursor;
        std::optional<QString> m_mismatch;
    };

    void CheckRow(int64_t loggerId, const Row &row) {
        const QString name = QStringLiteral("sample of logger %1 at %2 (variant %3)")
                                 .arg(loggerId)
                                 .arg(TimeText(row.time))
                                 .arg(row.variant);
        const auto facts = m_downloads.find(row.downloadId);
        if (facts == m_downloads.end() || facts->second.historyId != loggerId)
            throw Mismatch{
                name + QStringLiteral(": names download %1, which is not one of this logger's").arg(row.downloadId)};
        const DataFileContent &file = Parsed(row.downloadId);
        const int64_t index = row.sourceIndex;
        if (index < 0 || static_cast<std::size_t>(index) >= file.samples.size() ||
            TimeOfSample(file, static_cast<std::size_t>(index)) != row.time ||
            row.values != AsStored(file.samples[static_cast<std::size_t>(index)]))
            throw Mismatch{name +
                           QStringLiteral(": does not match sample %1 of download %2").arg(index).arg(row.downloadId)};
    }

    static int64_t TimeOfSample(const DataFileContent &file, std::size_t index) {
        const auto after = std::upper_bound(file.segments.begin(), file.segments.end(), index,
                                            [](std::size_t i, const DataSegment &s) { return i < s.firstSample; });
        const DataSegment &segment = *std::prev(after);
        return segment.TimeOf(index - segment.firstSample);
    }

    // A few files decoded at a time: a history's rows come mostly from one file after another.
    const DataFileContent &Parsed(int64_t downloadId) {
        for (const auto &[id, content] : m_parsed)
            if (id == downloadId) return *content;
        const QByteArray file = SqlValue(m_database, QStringLiteral("SELECT file_bytes FROM downloads WHERE id = ?"),
                                         {static_cast<qlonglong>(downloadId)})
                                    .toByteArray();
        if (m_parsed.size() == kParsedKept) m_parsed.pop_back();
        m_parsed.emplace_front(downloadId, std::make_unique<DataFileContent>(ReadDataFile(Span(file))));
        return *m_parsed.front().second;
    }

    static constexpr std::size_t kParsedKept = 4;
    QSqlDatabase m_database;
    VerifyReport &m_report;
    std::map<int64_t, AuditEntry> m_downloadRows;
    std::map<int64_t, DownloadFacts> m_downloads;
    std::deque<std::pair<int64_t, std::unique_ptr<DataFileContent>>> m_parsed;
};

QString VerifyDetails(const VerifyReport &report) {
    QJsonObject details{{"audit_rows", static_cast<qint64>(report.auditRows)},
                        {"downloads", static_cast<qint64>(report.downloads)},
                        {"samples", static_cast<qint64>(report.samples)}};
    if (!report.problem.isEmpty())
        details["problem"] = report.problem;
    else if (!report.mismatch.isEmpty())
        details["mismatch"] = report.mismatch;
    else
        details["result"] = QStringLiteral("all match");
    return DetailsText(details);
}

void Check(const QSqlDatabase &database, VerifyReport &report) {
    try {
        Verifier(database, report).Run();
    } catch (const Mismatch &mismatch) {
        report.mismatch = mismatch.text;
    } catch (const ArchiveFailure &failure) {
        report.problem = failure.reason;
    }
}

}  // namespace

VerifyReport VerifyArchive(const Archive &archive, const Provenance &provenance) {
    VerifyReport report;
    const QSqlDatabase database = archive.Database();
    // As a writer, so nothing changes under the check and its row follows what it saw; an archive
    // that cannot be written to (read-only media, a reader's login) is checked all the same.
    std::optional<WriteTransaction> writing;
    try {
        writing.emplace(archive);
    } catch (const ArchiveFailure &failure) {
        report.recordProblem = failure.reason;
    }
    if (!writing) {
        try {
            ReadSnapshot snapshot(archive);
            Check(database, report);
        } catch (const ArchiveFailure &failure) {
            report.problem = failure.reason;
        }
        return report;
    }
    Check(database, report);
    try {
        AuditEntry entry;
        entry.provenance = provenance;
        entry.action = QStringLiteral("verify");
        entry.details = VerifyDetails(report);
        report.chainHead = AppendAudit(database, entry).hash;
        writing->Commit();
    } catch (const ArchiveFailure &failure) {
        report.recordProblem = failure.reason;
    }
    return report;
}
