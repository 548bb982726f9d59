// SPDX-License-Identifier: MIT
#include "ArchiveFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <atomic>
#include <cstdlib>

#include "archive/AuditTrail.h"
#include "device/LoggerConfig.h"

namespace {

std::atomic<int> databases{0};

QSqlDatabase AdminConnection() {
    const QString name = QStringLiteral("archive-test-admin");
    if (QSqlDatabase::contains(name)) return QSqlDatabase::database(name);
    QSqlDatabase database = QSqlDatabase::addDatabase("QPSQL", name);
    database.setHostName(PostgresSocketFolder());
    database.setDatabaseName("postgres");
    database.setUserName(kPostgresUser);
    if (!database.open()) ADD_FAILURE() << database.lastError().text().toStdString();
    return database;
}

void Admin(const QString &sql) {
    QSqlQuery query(AdminConnection());
    EXPECT_TRUE(query.exec(sql)) << sql.toStdString() << ": " << query.lastError().text().toStdString();
}

}  // namespace

ArchiveEngine EngineUnderTest() {
    const char *engine = std::getenv("QM471_TEST_ARCHIVE_ENGINE");
    return engine && std::string(engine) == "postgresql" ? ArchiveEngine::kPostgresql : ArchiveEngine::kSqlite;
}

QString PostgresSocketFolder() {
    const char *state = std::getenv("QM471_TEST_POSTGRES_STATE");
    if (!state) return {};
    QFile file(QString::fromLocal8Bit(state));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromLocal8Bit(file.readAll()).trimmed();
}

void ArchiveTest::SetUp() {
    ASSERT_TRUE(m_folder.isValid());
    if (EngineUnderTest() == ArchiveEngine::kSqlite) {
        m_location.engine = ArchiveEngine::kSqlite;
        m_location.path = m_folder.filePath("archive.sqlite");
        return;
    }
    ASSERT_FALSE(PostgresSocketFolder().isEmpty()) << "no PostgreSQL server from the test fixture";
    m_database = QStringLiteral("archive_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++databases);
    Admin(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0").arg(m_database));
    m_location.engine = ArchiveEngine::kPostgresql;
    m_location.host = PostgresSocketFolder();
    m_location.database = m_database;
    m_location.user = kPostgresUser;
}

namespace {
const QString kRawConnection = QStringLiteral("archive-test-raw");
}  // namespace

QSqlDatabase ArchiveTest::RawConnection() {
    if (QSqlDatabase::contains(kRawConnection)) return QSqlDatabase::database(kRawConnection);
    QSqlDatabase database =
        QSqlDatabase::addDatabase(m_location.engine == ArchiveEngine::kSqlite ? "QSQLITE" : "QPSQL", kRawConnection);
    database.setDatabaseName(m_location.engine == ArchiveEngine::kSqlite ? m_location.path : m_location.database);
    database.setHostName(m_location.host);
    database.setUserName(m_location.user);
    EXPECT_TRUE(database.open()) << database.lastError().text().toStdString();
    return database;
}

void ArchiveTest::TearDown() {
    if (QSqlDatabase::contains(kRawConnection)) QSqlDatabase::database(kRawConnection).close();
    QSqlDatabase::removeDatabase(kRawConnection);
    if (!m_database.isEmpty()) Admin(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(m_database));
}

std::unique_ptr<Archive> ArchiveTest::Open() {
    OpenedArchive opened = OpenArchive(m_location);
    EXPECT_TRUE(opened.archive) << opened.problem.toStdString();
    return std::move(opened.archive);
}

Provenance TestProvenance() {
    return {1797235200 + 86400 * 30, QStringLiteral("pharmacist"), QStringLiteral("counter-pc")};
}

ArchivedDownload ArchiveTest::Store(const ::Archive &archive, const std::vector<uint8_t> &file, DownloadKind kind) {
    DownloadToArchive download;
    download.kind = kind;
    download.fileBytes = file;
    download.fileName = QStringLiteral("/home/pharmacist/O'Brien \\ fridge.dat");
    if (kind == DownloadKind::kDownload) {
        LoggerConfigRecord config{};
        std::copy_n("QM471", 5, config.modelCode);
        config.intervalSeconds = 60;
        download.configuration = config;
    }
    download.provenance = TestProvenance();
    return ArchiveDownload(archive, download);
}

FixtureSegment Steady(uint32_t start, int32_t interval, int count) {
    FixtureSegment segment{start, interval, {}};
    for (int i = 0; i < count; ++i)
        segment.samples.push_back({4.0f + static_cast<float>(i % 97) * 0.1f, 40.0f + static_cast<float>(i % 31) * 0.5f,
                                   static_cast<uint32_t>(i % 4)});
    return segment;
}

void RunOn(const ::Archive &archive, const QString &sql) {
    QSqlQuery query(archive.Database());
    EXPECT_TRUE(query.exec(sql)) << sql.toStdString() << ": " << query.lastError().text().toStdString();
}

int64_t CountOf(const ::Archive &archive, const QString &sql) {
    QSqlQuery query(archive.Database());
    EXPECT_TRUE(query.exec(sql) && query.next()) << sql.toStdString() << ": " << query.lastError().text().toStdString();
    return query.value(0).toLongLong();
}

void Execute(QSqlDatabase database, const QString &sql, const QVariantList &values) {
    QSqlQuery query(database);
    // PostgreSQL prepares no schema change.
    if (values.isEmpty()) {
        ASSERT_TRUE(query.exec(sql)) << sql.toStdString() << ": " << query.lastError().text().toStdString();
        return;
    }
    ASSERT_TRUE(query.prepare(sql)) << query.lastError().text().toStdString();
    for (const QVariant &value : values) query.addBindValue(value);
    ASSERT_TRUE(query.exec()) << sql.toStdString() << ": " << query.lastError().text().toStdString();
}

void Rechain(QSqlDatabase database) {
    std::vector<AuditEntry> trail = ReadAuditTrail(database);
    QString previous = kAuditGenesisHash;
    for (AuditEntry &entry : trail) {
        entry.previousHash = previous;
        entry.hash = AuditRowHash(previous, entry);
        Execute(database, "UPDATE audit SET details = ?, previous_hash = ?, hash = ? WHERE seq = ?",
            {entry.details, entry.previousHash, entry.hash, static_cast<qlonglong>(entry.seq)});
        previous = entry.hash;
    }
}

void EditFirstSamples(QSqlDatabase database, int64_t loggerId,
                      const std::function<void(std::vector<HistoryRow> &)> &edit) {
    QSqlQuery block(database);
    ASSERT_TRUE(block.prepare("SELECT first_time, sample_rows FROM history_blocks WHERE logger_id = ? "
                              "ORDER BY first_time LIMIT 1"));
    block.addBindValue(static_cast<qlonglong>(loggerId));
    ASSERT_TRUE(block.exec() && block.next()) << block.lastError().text().toStdString();
    const qlonglong firstTime = block.value(0).toLongLong();
    std::vector<HistoryRow> rows = DecodeHistoryBlock(block.value(1).toByteArray());
    block.finish();
    edit(rows);
    const QByteArray bytes = EncodeHistoryBlock(rows);
    const auto runs = static_cast<uint8_t>(bytes[8]);  // fewer than 256 in a test's block
    Execute(database,
            "UPDATE history_blocks SET first_time = ?, last_time = ?, sample_count = ?, runs = ?, sample_rows = ? "
            "WHERE logger_id = ? AND first_time = ?",
            {static_cast<qlonglong>(rows.front().time), static_cast<qlonglong>(rows.back().time),
             static_cast<int>(rows.size()), bytes.mid(16, runs * 16), bytes, static_cast<qlonglong>(loggerId),
             firstTime});
}

int64_t HistoryRowCount(const ::Archive &archive) {
    return CountOf(archive,
                   "SELECT (SELECT COALESCE(SUM(sample_count), 0) FROM history_blocks) + (SELECT COUNT(*) FROM samples)");
}
