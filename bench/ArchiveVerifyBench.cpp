// SPDX-License-Identifier: MIT
// Verifying an archive of one logger's years of one-minute samples, for bench/run.sh to set beside
// the engine's own shell reading every sample row and sha256sum hashing them.
//   bench_archive_verify fill LOCATION YEARS   archives YEARS years (525,600 samples each) from
//                                              eight downloads a year into an empty archive
//   bench_archive_verify verify LOCATION       verifies it once and prints the milliseconds taken
#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <vector>

#include "MinuteSamples.h"
#include "archive/Archive.h"
#include "archive/ArchiveDownload.h"
#include "archive/ArchiveVerify.h"

namespace {

constexpr uint32_t kPartsPerYear = 8;

int Fill(const Archive &archive, uint32_t years) {
    const uint32_t part = kYearOfMinutes / kPartsPerYear;
    for (uint32_t k = 0; k < years * kPartsPerYear; ++k) {
        const std::vector<uint8_t> bytes = MinuteSamplesFile(k * part, part);
        DownloadToArchive download;
        download.kind = DownloadKind::kImport;
        download.fileBytes = bytes;
        download.fileName = QStringLiteral("part-%1.dat").arg(k);
        download.provenance = CurrentProvenance();
        const ArchivedDownload archived = ArchiveDownload(archive, download);
        if (!archived.problem.isEmpty()) {
            std::fprintf(stderr, "not archived: %s\n", qPrintable(archived.problem));
            return 1;
        }
    }
    return 0;
}

int Verify(const Archive &archive) {
    const auto start = std::chrono::steady_clock::now();
    const VerifyReport report = VerifyArchive(archive, CurrentProvenance());
    const std::chrono::duration<double, std::milli> taken = std::chrono::steady_clock::now() - start;
    if (!report.problem.isEmpty() || !report.mismatch.isEmpty()) {
        std::fprintf(stderr, "not verified: %s%s\n", qPrintable(report.problem), qPrintable(report.mismatch));
        return 1;
    }
    std::printf("%.3f\n", taken.count());
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const bool fill = arguments.size() == 4 && arguments[1] == u"fill";
    const bool verify = arguments.size() == 3 && arguments[1] == u"verify";
    const auto location = arguments.size() >= 3 ? ParseArchiveLocation(arguments[2]) : std::nullopt;
    if (!(fill || verify) || !location) {
        std::fputs("usage: bench_archive_verify fill LOCATION YEARS | verify LOCATION\n", stderr);
        return 2;
    }
    const OpenedArchive opened = OpenArchive(*location);
    if (!opened.archive) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.problem));
        return 1;
    }
    return fill ? Fill(*opened.archive, arguments[3].toUInt()) : Verify(*opened.archive);
}
