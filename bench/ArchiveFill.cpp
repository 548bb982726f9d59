// SPDX-License-Identifier: MIT
// Loggers' one-minute samples, for bench/run.sh's archive figures:
//   bench_archive_fill LOCATION MINUTES PER_DOWNLOAD [LOGGERS]
//       archives MINUTES samples from 2026-12-14 00:00 UTC on as imports of PER_DOWNLOAD samples each,
//       of one logger ("Fridge 2"), or of LOGGERS ("Fridge 1", "Fridge 2", ...)
//   bench_archive_fill rows OUT.csv MINUTES PER_DOWNLOAD
//       writes those samples as CSV rows of a table of one row per sample (logger, time, variant,
//       temperature, humidity, flags, download, index in its file), for the engines' own shells
//   bench_archive_fill file OUT.dat MINUTES DESCRIPTION
//       writes them as one data file of the logger so described
#include <QCoreApplication>
#include <cinttypes>
#include <cstdio>

#include "MinuteSamples.h"
#include "archive/Archive.h"
#include "datafile/DataFileReader.h"

namespace {

int WriteRows(const char *path, uint32_t minutes, uint32_t perDownload) {
    std::FILE *out = std::fopen(path, "w");
    if (!out) return 1;
    int64_t download = 1;
    for (uint32_t first = 0; first < minutes; first += perDownload, ++download) {
        const DataFileContent content = ReadDataFile(MinuteSamplesFile(first, std::min(perDownload, minutes - first)));
        const DataSegment &segment = content.segments.front();
        for (std::size_t k = 0; k < segment.SampleCount(); ++k) {
            const LoggerSample &sample = content.samples[k];
            std::fprintf(out, "1,%" PRId64 ",0,%.9g,%.9g,%u,%" PRId64 ",%zu\n", segment.TimeOf(k),
                         double{sample.temperatureC}, double{sample.humidity}, sample.flags, download, k);
        }
    }
    return std::fclose(out) == 0 ? 0 : 1;
}

int Usage() {
    std::fputs(
        "usage: bench_archive_fill LOCATION MINUTES PER_DOWNLOAD [LOGGERS] | rows OUT.csv MINUTES PER_DOWNLOAD |"
        " file OUT.dat MINUTES DESCRIPTION\n",
        stderr);
    return 2;
}

int Fill(const ArchiveLocation &location, uint32_t minutes, uint32_t perDownload, uint32_t loggers) {
    const OpenedArchive opened = OpenArchive(location);
    if (!opened.archive) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.problem));
        return 1;
    }
    for (uint32_t n = 1; n <= loggers; ++n) {
        const QString description = loggers == 1 ? QStringLiteral("Fridge 2") : QStringLiteral("Fridge %1").arg(n);
        const QString problem = ArchiveMinuteSamples(*opened.archive, minutes, perDownload, description);
        if (!problem.isEmpty()) {
            std::fprintf(stderr, "not archived: %s\n", qPrintable(problem));
            return 1;
        }
    }
    return 0;
}

int WriteFile(const char *path, uint32_t minutes, const QString &description) {
    const std::vector<uint8_t> bytes = MinuteSamplesFile(0, minutes, description);
    std::FILE *out = std::fopen(path, "wb");
    if (!out) return 1;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && written ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 5 && (arguments[1] == u"rows" || arguments[1] == u"file")) {
        const uint32_t minutes = arguments[3].toUInt();
        if (minutes == 0) return Usage();
        if (arguments[1] == u"file") return WriteFile(argv[2], minutes, arguments[4]);
        const uint32_t perDownload = arguments[4].toUInt();
        return perDownload == 0 ? Usage() : WriteRows(argv[2], minutes, perDownload);
    }
    if (arguments.size() != 4 && arguments.size() != 5) return Usage();
    const auto location = ParseArchiveLocation(arguments[1]);
    const uint32_t minutes = arguments[2].toUInt();
    const uint32_t perDownload = arguments[3].toUInt();
    const uint32_t loggers = arguments.size() == 5 ? arguments[4].toUInt() : 1;
    if (!location || minutes == 0 || perDownload == 0 || loggers == 0) return Usage();
    return Fill(*location, minutes, perDownload, loggers);
}
