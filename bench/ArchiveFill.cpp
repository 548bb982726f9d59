// SPDX-License-Identifier: MIT
// Fills an archive with one-minute samples, for bench/run.sh's archive figures:
//   bench_archive_fill LOCATION MINUTES PER_DOWNLOAD [LOGGERS]
// archives MINUTES samples from 2026-12-14 00:00 UTC on as imports of PER_DOWNLOAD samples each, of
// one logger ("Fridge 2") or of LOGGERS loggers ("Fridge 1", "Fridge 2", ...).
#include <QCoreApplication>
#include <cstdio>

#include "MinuteSamples.h"
#include "archive/Archive.h"

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const bool given = arguments.size() == 4 || arguments.size() == 5;
    const auto location = given ? ParseArchiveLocation(arguments[1]) : std::nullopt;
    const uint32_t minutes = given ? arguments[2].toUInt() : 0;
    const uint32_t perDownload = given ? arguments[3].toUInt() : 0;
    const uint32_t loggers = arguments.size() == 5 ? arguments[4].toUInt() : 0;
    if (!location || minutes == 0 || perDownload == 0 || (arguments.size() == 5 && loggers == 0)) {
        std::fputs("usage: bench_archive_fill LOCATION MINUTES PER_DOWNLOAD [LOGGERS]\n", stderr);
        return 2;
    }
    const OpenedArchive opened = OpenArchive(*location);
    if (!opened.archive) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.problem));
        return 1;
    }
    QString problem;
    if (loggers == 0) problem = ArchiveMinuteSamples(*opened.archive, minutes, perDownload);
    for (uint32_t logger = 1; logger <= loggers && problem.isEmpty(); ++logger)
        problem = ArchiveMinuteSamples(*opened.archive, minutes, perDownload,
                                       QStringLiteral("Fridge %1").arg(logger).toStdU16String());
    if (problem.isEmpty()) return 0;
    std::fprintf(stderr, "not archived: %s\n", qPrintable(problem));
    return 1;
}
