// SPDX-License-Identifier: MIT
#include "archive/ArchiveVerify.h"

#include <QJsonArray>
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
#include <set>
#include <vector>

#include "archive/AuditTrail.h"
#include "archive/ArchiveSeal.h"
#include "archive/HistoryRows.h"
#include "archive/HistoryStretches.h"
#include "archive/LoggerIdentity.h"
#include "archive/ReadSnapshot.h"
#include "archive/ReviewTrail.h"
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
    int64_t auditRow = 0;   // the row that added it
    int64_t added = 0;      // its samples new to the history then, as that row says
    int64_t differing = 0;  // and those kept beside one of other values
    int64_t samples = 0;    // in its file, as that row says
    QString sha256;         // of its file, as its row and its audit row say
    QVariant configuration;
};

struct LoggerRow {
    QString modelCode;
    QString description;
    std::optional<int64_t> mergedInto;

    int64_t History(int64_t id) const { return mergedInto.value_or(id); }
};

// What the history holds from one download.
struct NamedSamples {
    int64_t first = 0;      // variant 0
    int64_t differing = 0;  // variants after it
};

QString LoggerText(const QString &modelCode, const QString &description) {
    return QStringLiteral("%1 \"%2\"").arg(modelCode, description);
}

class Verifier {
public:
    Verifier(const QSqlDatabase &database, const VerifyOptions &options, VerifyReport &report)
        : m_database(database), m_options(options), m_report(report) {}

    void Run() {
        CheckAuditChain();
        CheckDownloads();
        CheckSamples();
    }

private:
    void CheckAuditChain() {
        const std::vector<AuditEntry> trail = ReadAuditTrail(m_database);
        m_report.auditRows = trail.size();
        if (!trail.empty()) m_report.head = HeadOf(trail.back());
        if (const std::optional<QString> broken = FirstBrokenRow(trail)) throw Mismatch{*broken};
        if (m_options.head) CheckHeadGiven(trail, *m_options.head);
        if (m_options.sealKey)
            if (const std::optional<QString> unsealed = FirstUnsealedRow(trail, *m_options.sealKey))
                throw Mismatch{*unsealed};
        for (const AuditEntry &entry : trail) {
            if (entry.action == u"link" && entry.loggerId) m_links.push_back(entry);
            if (!entry.downloadId || (entry.action != u"download" && entry.action != u"import")) continue;
            const auto [added, fresh] = m_downloadRows.emplace(*entry.downloadId, entry);
            if (!fresh)
                throw Mismatch{RowName(entry) + QStringLiteral(" adds download %1, which row %2 added already")
                                                    .arg(*entry.downloadId)
                                                    .arg(added->second.seq)};
        }
    }

    // The head a report or a line printed earlier: the trail still ends at or after that row, and
    // that row still has that hash.
    static void CheckHeadGiven(const std::vector<AuditEntry> &trail, const AuditHead &given) {
        const int64_t last = trail.empty() ? 0 : trail.back().seq;
        if (given.row > last)
            throw Mismatch{QStringLiteral("audit row %1 of the head given is missing: the trail ends at row %2")
                               .arg(given.row)
                               .arg(last)};
        const QString held = given.row == 0 ? kAuditGenesisHash : trail[static_cast<std::size_t>(given.row - 1)].hash;
        if (held != given.hash)
            throw Mismatch{QStringLiteral("audit row %1 is not the row of the head given: the trail was rewritten "
                                          "up to it")
                               .arg(given.row)};
    }

    static QString RowName(const AuditEntry &entry) {
        return QStringLiteral("audit row %1 (%2, %3)")
            .arg(entry.seq)
            .arg(entry.action, QString::fromStdString(IsoTime(entry.provenance.time, false)));
    }

    void CheckDownloads() {
        QSqlQuery loggers =
            RunSql(m_database, QStringLiteral("SELECT id, model_code, description, merged_into FROM loggers"));
        while (loggers.next())
            m_loggers[loggers.value(0).toLongLong()] = {
                loggers.value(1).toString(), loggers.value(2).toString(),
                loggers.value(3).isNull() ? std::nullopt : std::optional<int64_t>(loggers.value(3).toLongLong())};
        std::vector<int64_t> ids;
        QSqlQuery list = RunSql(m_database, QStringLiteral("SELECT id FROM downloads ORDER BY id"));
        while (list.next()) ids.push_back(list.value(0).toLongLong());
        // Every download the trail added is still here: a deleted one leaves its row behind.
        for (const auto &[id, entry] : m_downloadRows)
            if (!std::binary_search(ids.begin(), ids.end(), id))
                throw Mismatch{RowName(entry) + QStringLiteral(" adds download %1, which the archive lacks").arg(id)};
        for (const int64_t id : ids) CheckDownload(id);
    }

    // Its row against its audit row. Its file is checked where it is first read, with the history
    // its samples are in: read once, not once here and again there.
    void CheckDownload(int64_t id) {
        ++m_report.downloads;
        QSqlQuery row = RunSql(m_database,
                               QStringLiteral("SELECT logger_id, kind, archived_at, os_user, host, sha256, "
                                              "configuration, file_name FROM downloads WHERE id = ?"),
                               {static_cast<qlonglong>(id)});
        row.next();
        const int64_t loggerId = row.value(0).toLongLong();
        const QString kind = row.value(1).toString();
        const Provenance by{row.value(2).toLongLong(), row.value(3).toString(), row.value(4).toString()};
        const QString sha256 = row.value(5).toString();
        const QVariant configuration = row.value(6);
        const QString fileName = row.value(7).toString();
        row.finish();

        const QString name = QStringLiteral("download %1").arg(id);
        const auto logger = m_loggers.find(loggerId);
        if (logger == m_loggers.end()) throw Mismatch{name + QStringLiteral(": its logger is missing")};
        const auto audit = m_downloadRows.find(id);
        if (audit == m_downloadRows.end()) throw Mismatch{name + QStringLiteral(": the audit trail has no row for it")};
        const AuditEntry &entry = audit->second;
        const QJsonObject details = QJsonDocument::fromJson(entry.details.toUtf8()).object();
        const QString configurationHash = configuration.isNull() ? QString() : Sha256Hex(configuration.toByteArray());
        if (entry.action != kind || entry.loggerId != loggerId || entry.provenance.time != by.time ||
            entry.provenance.osUser != by.osUser || entry.provenance.host != by.host ||
            details["file"].toString() != fileName || details["sha256"].toString() != sha256 ||
            details["configuration_sha256"].toString() != configurationHash)
            throw Mismatch{name + QStringLiteral(" does not match its audit row %1").arg(entry.seq)};
        m_downloads[id] = {loggerId,
                           logger->second.History(loggerId),
                           entry.seq,
                           details["added"].toInteger(-1),
                           details["differing"].toInteger(-1),
                           details["samples"].toInteger(-1),
                           sha256,
                           configuration};
    }

    // A stored file as first read: its bytes against their SHA-256, then what it holds against its
    // download's rows.
    void CheckFile(int64_t id, const QByteArray &file, const DataFileContent &content) {
        if (!m_filesChecked.insert(id).second) return;
        const DownloadFacts &facts = m_downloads.at(id);
        if (Sha256Hex(file) != facts.sha256)
            throw Mismatch{QStringLiteral("download %1: its stored file does not match its SHA-256").arg(id)};
        if (facts.samples != static_cast<int64_t>(content.samples.size()))
            throw Mismatch{QStringLiteral("download %1 does not match its audit row %2").arg(id).arg(facts.auditRow)};
        CheckIdentity(id, facts.loggerId, facts.configuration, content);
        CheckSegments(id, content);
    }

    // The logger a download is filed under is the one its own record names: the model code of the
    // configuration read with it, and the description its file carries. Both are under the audit
    // row's hashes; the loggers table is not.
    void CheckIdentity(int64_t downloadId, int64_t loggerId, const QVariant &configuration,
                       const DataFileContent &content) const {
        const LoggerIdentity identity = IdentityOf(ConfigurationFromBytes(configuration.toByteArray()), content);
        const LoggerRow &filed = m_loggers.at(loggerId);
        for (const auto &[id, logger] : m_loggers) {
            if (logger.modelCode != identity.modelCode || logger.description != identity.description) continue;
            // A download made before its logger's history was linked into another keeps the logger it
            // was made from; one made after is filed under the history it joined.
            if (id == loggerId || (logger.mergedInto && logger.History(id) == filed.History(loggerId))) return;
        }
        throw Mismatch{QStringLiteral("download %1 is of the logger %2, not of logger %3 (%4)")
                           .arg(downloadId)
                           .arg(LoggerText(identity.modelCode, identity.description))
                           .arg(loggerId)
                           .arg(LoggerText(filed.modelCode, filed.description))};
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

    using Row = SampleRow;

    void CheckHistory(int64_t loggerId, const std::vector<int64_t> &downloads) {
        // Every row against the file it names, in one pass; a damaged block is a fault of the history.
        const QString name = QStringLiteral("the packed history of logger %1").arg(loggerId);
        const auto packed = [&name](auto &&read) {
            try {
                return read();
            } catch (const ArchiveFailure &damaged) {
                throw Mismatch{name + QStringLiteral(": ") + damaged.reason};
            }
        };
        HistoryRowStream rows = packed([&] {
            return HistoryRowStream(m_database, loggerId, std::numeric_limits<int64_t>::min(),
                                    std::numeric_limits<int64_t>::max(), true);
        });
        int64_t lastTime = 0;
        std::vector<StoredValues> atTime;  // the variants seen at the current time
        while (const Row *next = packed([&] { return rows.Next(); })) {
            const Row &row = *next;
            if (atTime.empty() || row.time != lastTime) atTime.clear();
            CheckRow(loggerId, row, atTime);
            atTime.push_back(row.values);
            lastTime = row.time;
            NamedSamples &named = m_named[row.downloadId];
            if (row.variant == 0)
                ++named.first;
            else
                ++named.differing;
            ++m_report.samples;
        }
        // Every sample of every file in the history: those no row names were the same as a sample
        // held already when their file was archived, and are looked up among the rows at their times.
        for (const int64_t downloadId : downloads) {
            const DataFileContent &file = Parsed(downloadId);
            std::vector<bool> named = std::move(m_namedIndexes[downloadId]);
            named.resize(file.samples.size());
            int64_t first = std::numeric_limits<int64_t>::max();
            int64_t last = std::numeric_limits<int64_t>::min();
            for (const DataSegment &segment : file.segments) {
                for (std::size_t k = 0; k < segment.SampleCount(); ++k) {
                    if (named[segment.firstSample + k]) continue;
                    first = std::min(first, segment.TimeOf(k));
                    last = std::max(last, segment.TimeOf(k));
                }
            }
            if (first > last) continue;
            const std::vector<Row> held = packed([&] { return RowsBetween(m_database, loggerId, first, last); });
            for (const DataSegment &segment : file.segments) {
                for (std::size_t k = 0; k < segment.SampleCount(); ++k) {
                    if (named[segment.firstSample + k]) continue;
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
        // What the chart draws of each block is what its rows hold.
        packed([&] {
            if (const std::optional<int64_t> damaged = rows.DamagedStretchesAt()) throw DamagedStretches(*damaged);
            CheckNoStrayStretches(m_database, loggerId);
            return 0;
        });
        CheckCounts(loggerId, downloads);
    }

    // The samples that name each download are as many as its audit row says it added. A download
    // made before its history was linked into another may have lost samples to the merge (the same
    // sample held already) or seen them become variants, so for a linked history the whole is
    // checked: every row is one its downloads added and no link dropped.
    void CheckCounts(int64_t loggerId, const std::vector<int64_t> &downloads) {
        int64_t held = 0;
        int64_t accounted = 0;
        for (const int64_t id : downloads) {
            const DownloadFacts &facts = m_downloads.at(id);
            const NamedSamples named = m_named[id];
            held += named.first + named.differing;
            accounted += facts.added + facts.differing;
            if (facts.loggerId == loggerId && (named.first != facts.added || named.differing != facts.differing))
                throw Mismatch{QStringLiteral("download %1: the archive holds %2 samples from it as new and %3 as "
                                              "differing; its audit row %4 says %5 and %6")
                                   .arg(id)
                                   .arg(named.first)
                                   .arg(named.differing)
                                   .arg(facts.auditRow)
                                   .arg(facts.added)
                                   .arg(facts.differing)};
        }
        for (const AuditEntry &link : m_links) {
            const auto into = m_loggers.find(*link.loggerId);
            if (into != m_loggers.end() && into->second.History(into->first) == loggerId)
                accounted -= QJsonDocument::fromJson(link.details.toUtf8()).object()["same"].toInteger();
        }
        if (held != accounted)
            throw Mismatch{QStringLiteral("the history of logger %1 holds %2 samples; its downloads and links "
                                          "account for %3")
                               .arg(loggerId)
                               .arg(held)
                               .arg(accounted)};
    }

    // `before`: the variants before this row at its time.
    void CheckRow(int64_t loggerId, const Row &row, const std::vector<StoredValues> &before) {
        // Named only for a mismatch: formatting a time for each of millions of rows costs more than the check.
        const auto mismatch = [&](const QString &what) {
            return Mismatch{QStringLiteral("sample of logger %1 at %2 (variant %3): ")
                                .arg(loggerId)
                                .arg(TimeText(row.time))
                                .arg(row.variant) +
                            what};
        };
        const auto facts = m_downloads.find(row.downloadId);
        if (facts == m_downloads.end() || facts->second.historyId != loggerId)
            throw mismatch(QStringLiteral("names download %1, which is not one of this logger's").arg(row.downloadId));
        const DataFileContent &file = Parsed(row.downloadId);
        const int64_t index = row.sourceIndex;
        if (index < 0 || static_cast<std::size_t>(index) >= file.samples.size() ||
            TimeOfSample(file, static_cast<std::size_t>(index)) != row.time ||
            row.values != AsStored(file.samples[static_cast<std::size_t>(index)]))
            throw mismatch(QStringLiteral("does not match sample %1 of download %2").arg(index).arg(row.downloadId));
        // A variant is kept only beside samples of other values, numbered from 0 without a gap.
        if (static_cast<std::size_t>(row.variant) != before.size())
            throw mismatch(QStringLiteral("variant %1 before it is missing").arg(before.size()));
        for (std::size_t k = 0; k < before.size(); ++k)
            if (before[k] == row.values)
                throw mismatch(QStringLiteral("the same values as variant %1 at that time").arg(k));
        // Distinct: a row names one sample of its file, at that sample's time, and no two rows at one
        // time hold the same values.
        std::vector<bool> &named = m_namedIndexes[row.downloadId];
        named.resize(file.samples.size());
        named[static_cast<std::size_t>(index)] = true;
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
        auto content = std::make_unique<DataFileContent>(ReadDataFile(Span(file)));
        CheckFile(downloadId, file, *content);
        if (m_parsed.size() == kParsedKept) m_parsed.pop_back();
        m_parsed.emplace_front(downloadId, std::move(content));
        return *m_parsed.front().second;
    }

    static constexpr std::size_t kParsedKept = 4;
    QSqlDatabase m_database;
    const VerifyOptions &m_options;
    VerifyReport &m_report;
    std::map<int64_t, AuditEntry> m_downloadRows;
    std::vector<AuditEntry> m_links;
    std::map<int64_t, LoggerRow> m_loggers;
    std::map<int64_t, DownloadFacts> m_downloads;
    std::map<int64_t, NamedSamples> m_named;
    std::map<int64_t, std::vector<bool>> m_namedIndexes;  // per download, the samples a row names
    std::set<int64_t> m_filesChecked;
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
    else if (report.signatures.isEmpty())
        details["result"] = QStringLiteral("all match");
    if (!report.signatures.isEmpty()) details["unmatched_signatures"] = QJsonArray::fromStringList(report.signatures);
    return DetailsText(details);
}

void Check(const Archive &archive, const VerifyOptions &options, VerifyReport &report) {
    const QSqlDatabase database = archive.Database();
    try {
        Verifier(database, options, report).Run();
    } catch (const Mismatch &mismatch) {
        report.mismatch = mismatch.text;
    } catch (const ArchiveFailure &failure) {
        report.problem = failure.reason;
        return;
    }
    // Apart from the first mismatch: a signer needs to know whether their own signature still holds.
    try {
        report.signatures = UnmatchedSignatures(archive, ReadAuditTrail(database));
    } catch (const ArchiveFailure &failure) {
        report.problem = failure.reason;
    }
}

}  // namespace

VerifyReport VerifyArchive(const Archive &archive, const Provenance &provenance, const VerifyOptions &options) {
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
            Check(archive, options, report);
        } catch (const ArchiveFailure &failure) {
            report.problem = failure.reason;
        }
        return report;
    }
    Check(archive, options, report);
    try {
        AuditEntry entry;
        entry.provenance = provenance;
        entry.action = QStringLiteral("verify");
        entry.details = VerifyDetails(report);
        const AuditHead head = HeadOf(AppendAudit(database, entry));
        writing->Commit();
        report.head = head;
    } catch (const ArchiveFailure &failure) {
        // The head stays the one the check read.
        report.recordProblem = failure.reason;
    }
    return report;
}
