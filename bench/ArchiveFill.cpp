// SPDX-License-Identifier: MIT
// Fills an archive with one logger's one-minute samples, for bench/run.sh's archive figures:
//   bench_archive_fill LOCATION MINUTES PER_DOWNLOAD
// archives MINUTES samples from 2026-12-14 00:00 UTC on as imports of PER_DOWNLOAD samples each.
#include <QCoreApplication>
#include <cstdio>

#include "MinuteSamples.h"
#include "archive/Archive.h"

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const auto location = arguments.size() == 4 ? ParseArchiveLocation(arguments[1]) : std::nullopt;
    const uint32_t minutes = arguments.size() == 4 ? arguments[2].toUInt() : 0;
    const uint32_t perDownload = arguments.size() == 4 ? arguments[3].toUInt() : 0;
    if (!location || minutes == 0 || perDownload == 0) {
        std::fputs("usage: bench_archive_fill LOCATION MINUTES PER_DOWNLOAD\n", stderr);
        return 2;
    }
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
