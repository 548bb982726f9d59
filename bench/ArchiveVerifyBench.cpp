// SPDX-License-Identifier: MIT
// Verifying an archive (bench_archive_fill fills it), for bench/run.sh to set beside the engine's
// own shell reading every sample row and sha256sum hashing them:
//   bench_archive_verify LOCATION   verifies it once and prints the milliseconds taken
#include <QCoreApplication>
#include <chrono>
#include <cstdio>

#include "archive/Archive.h"
#include "archive/ArchiveVerify.h"

namespace {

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
    const auto location = arguments.size() == 2 ? ParseArchiveLocation(arguments[1]) : std::nullopt;
    if (!location) {
        std::fputs("usage: bench_archive_verify LOCATION\n", stderr);
        return 2;
    }
    const OpenedArchive opened = OpenArchive(*location);
    if (!opened.archive) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.problem));
        return 1;
    }
    return Verify(*opened.archive);
}
