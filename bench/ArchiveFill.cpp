// SPDX-License-Identifier: MIT
// One logger's one-minute samples, for bench/run.sh's archive figures:
//   bench_archive_fill LOCATION MINUTES PER_DOWNLOAD
//       archives MINUTES samples from 2026-12-14 00:00 UTC on as imports of PER_DOWNLOAD samples each
//   bench_archive_fill rows OUT.csv MINUTES PER_DOWNLOAD
//       writes the same samples as CSV rows of a table of one row per sample (logger, time, variant,
//       temperature, humidity, flags, download, index in its file), for the engines' own shells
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

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const bool rows = arguments.size() == 5 && arguments[1] == u"rows";
    const qsizetype at = rows ? 2 : 1;
    const auto location = arguments.size() == 4 ? ParseArchiveLocation(arguments[1]) : std::nullopt;
    const uint32_t minutes = arguments.size() == at + 3 ? arguments[at + 1].toUInt() : 0;
    const uint32_t perDownload = arguments.size() == at + 3 ? arguments[at + 2].toUInt() : 0;
    if ((!rows && !location) || minutes == 0 || perDownload == 0) {
        std::fputs("usage: bench_archive_fill LOCATION MINUTES PER_DOWNLOAD | rows OUT.csv MINUTES PER_DOWNLOAD\n",
                   stderr);
        return 2;
    }
    if (rows) return WriteRows(argv[2], minutes, perDownload);
    const OpenedArchive opened = OpenArchive(*location);
    if (!opened.archive) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.problem));
        return 1;
    }
    const QString problem = ArchiveMinuteSamples(*opened.archive, minutes, perDownload);
    if (problem.isEmpty()) return 0;
    std::fprintf(stderr, "not archived: %s\n", qPrintable(problem));
    return 1;
}
