// SPDX-License-Identifier: MIT
// Archiving a full logger memory (65,536 samples) into SQLite and into PostgreSQL, for bench/run.sh
// to set beside the sqlite3 shell's .import and psql's \copy of the same rows into the same table.
//   bench_archive write-file FILE          writes the data file of a full memory
//   bench_archive archive LOCATION [FILE]  archives FILE once (without one: creates an empty archive)
//   bench_archive [benchmark options]      measures opening the archive, archiving FILE and closing:
//     BENCH_ARCHIVE_FILE               the data file
//     BENCH_ARCHIVE_SQLITE_TEMPLATE    an empty archive, copied before each run
//     BENCH_ARCHIVE_POSTGRES           a server's socket folder whose database bench_empty, an empty
//                                      archive, each run's database is made from
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "archive/Archive.h"
#include "archive/ArchiveDownload.h"
#include "convert/ConvertRecords.h"
#include "datafile/ByteOrder.h"
#include "datafile/DataFile.h"
#include "datafile/LoggerSample.h"
#include "datafile/RawRecord.h"

namespace {

constexpr std::size_t kFullMemory = 65536;

LoggerConfigRecord Config() {
    LoggerConfigRecord config{};
    config.descriptionMarker[0] = u'Y';
    config.descriptionMarker[1] = u'T';
    const char16_t name[] = u"Vaccine fridge 2";
    std::copy(std::begin(name), std::end(name) - 1, config.description);
    std::copy_n("QM471", 5, config.modelCode);
    config.intervalSeconds = 60;
    config.temperatureUnit = 1;
    config.highTemperatureLimit = 8;
    config.lowTemperatureLimit = 2;
    config.highHumidityLimit = 70;
    config.lowHumidityLimit = 30;
    return config;
}

// A minute apart, with a daily swing: what a fridge's logger holds when its memory is full.
std::vector<uint8_t> FullMemoryFile() {
    std::vector<uint8_t> raw(kFullMemory * kRawRecordSize);
    for (std::size_t i = 0; i < kFullMemory; ++i) {
        const double day = static_cast<double>(i) * 2 * M_PI / 1440;
        const LoggerSample sample{static_cast<float>(5 + 1.5 * std::sin(day)),
                                  static_cast<float>(45 + 5 * std::cos(day)), 0};
        EncodeLoggerSample(std::span(raw).subspan(i * kRawRecordSize).first<kSampleSize>(), sample);
        write_u32le(raw, i * kRawRecordSize + kTimeStampOffset, static_cast<uint32_t>(1797235200 + 60 * i));
    }
    return DataFileBytes(ConvertRecords(raw, Config()));
}

std::vector<uint8_t> ReadFile(const char *path) {
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    return {bytes.begin(), bytes.end()};
}

bool ArchiveOnce(const ArchiveLocation &location, std::span<const uint8_t> file) {
    const OpenedArchive opened = OpenArchive(location);
    if (!opened.archive) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.problem));
        return false;
    }
    if (file.empty()) return true;
    DownloadToArchive download;
    download.fileBytes = file;
    download.fileName = QStringLiteral("fridge.dat");
    download.configuration = Config();
    download.provenance = CurrentProvenance();
    const ArchivedDownload archived = ArchiveDownload(*opened.archive, download);
    if (!archived.problem.isEmpty()) std::fprintf(stderr, "not archived: %s\n", qPrintable(archived.problem));
    return archived.problem.isEmpty();
}

// Times one run of `archive` after `prepare` and before `discard`, which are not timed.
template <typename Prepare, typename Discard>
void Measure(benchmark::State &state, const ArchiveLocation &location, Prepare prepare, Discard discard) {
    const std::vector<uint8_t> file = ReadFile(std::getenv("BENCH_ARCHIVE_FILE"));
    for (auto _ : state) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        if (!ArchiveOnce(location, file)) state.SkipWithError("not archived");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        discard();
    }
}

void BM_ArchiveFullMemorySqlite(benchmark::State &state) {
    const QString runFile = QString::fromLocal8Bit(std::getenv("BENCH_ARCHIVE_SQLITE_TEMPLATE")) + ".run";
    ArchiveLocation location;
    location.path = runFile;
    Measure(
        state, location,
        [&] {
            QFile::remove(runFile);
            QFile::copy(QString::fromLocal8Bit(std::getenv("BENCH_ARCHIVE_SQLITE_TEMPLATE")), runFile);
        },
        [&] { QFile::remove(runFile); });
}

void BM_ArchiveFullMemoryPostgresql(benchmark::State &state) {
    ArchiveLocation location;
    location.engine = ArchiveEngine::kPostgresql;
    location.host = QString::fromLocal8Bit(std::getenv("BENCH_ARCHIVE_POSTGRES"));
    location.user = QStringLiteral("qm471");
    location.database = QStringLiteral("bench_run");
    QSqlDatabase admin = QSqlDatabase::addDatabase("QPSQL", "bench-admin");
    admin.setHostName(location.host);
    admin.setUserName(location.user);
    admin.setDatabaseName(QStringLiteral("postgres"));
    if (!admin.open()) state.SkipWithError("no PostgreSQL server");
    const auto run = [&admin](const char *sql) { QSqlQuery(admin).exec(QString::fromLatin1(sql)); };
    Measure(
        state, location, [&] { run("CREATE DATABASE bench_run TEMPLATE bench_empty"); },
        [&] { run("DROP DATABASE bench_run"); });
}

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "write-file") {
        const std::vector<uint8_t> file = FullMemoryFile();
        QFile out(QString::fromLocal8Bit(argv[2]));
        return out.open(QIODevice::WriteOnly) &&
                       out.write(reinterpret_cast<const char *>(file.data()), static_cast<qint64>(file.size())) ==
                           static_cast<qint64>(file.size())
                   ? 0
                   : 1;
    }
    if ((argc == 3 || argc == 4) && std::string(argv[1]) == "archive") {
        const auto location = ParseArchiveLocation(QString::fromLocal8Bit(argv[2]));
        return location && ArchiveOnce(*location, argc == 4 ? ReadFile(argv[3]) : std::vector<uint8_t>{}) ? 0 : 1;
    }
    benchmark::RegisterBenchmark("BM_ArchiveFullMemory/sqlite", BM_ArchiveFullMemorySqlite)->UseManualTime();
    if (std::getenv("BENCH_ARCHIVE_POSTGRES"))
        benchmark::RegisterBenchmark("BM_ArchiveFullMemory/postgresql", BM_ArchiveFullMemoryPostgresql)
            ->UseManualTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
