// SPDX-License-Identifier: MIT
// archive_client, the archive used from a process of its own, as a second program sharing it would:
//   archive_client import LOCATION FILE.dat...   one line per file; status 1 at the first not archived
//   archive_client verify LOCATION               the first mismatch or "all match", then whether the
//                                                check could be added to the audit trail
#include <QCoreApplication>
#include <QFile>
#include <csignal>
#include <cstdio>

#include "archive/Archive.h"
#include "archive/ArchiveDownload.h"
#include "archive/ArchiveVerify.h"

namespace {

int Import(const Archive &archive, const QStringList &paths) {
    for (const QString &path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return 2;
        const QByteArray bytes = file.readAll();
        DownloadToArchive download;
        download.kind = DownloadKind::kImport;
        download.fileBytes = {reinterpret_cast<const uint8_t *>(bytes.constData()),
                              static_cast<std::size_t>(bytes.size())};
        download.fileName = path;
        download.provenance = CurrentProvenance();
        const ArchivedDownload archived = ArchiveDownload(archive, download);
        if (!archived.problem.isEmpty()) {
            std::printf("not archived: %s\n", qPrintable(archived.problem));
            return 1;
        }
        std::printf("archived as download %lld: %zu added, %zu differing\n",
                    static_cast<long long>(archived.downloadId), archived.added, archived.differing);
    }
    return 0;
}

int Verify(const Archive &archive) {
    const VerifyReport report = VerifyArchive(archive, CurrentProvenance());
    if (!report.problem.isEmpty())
        std::printf("not verified: %s\n", qPrintable(report.problem));
    else
        std::printf("%s\n", report.mismatch.isEmpty() ? "all match" : qPrintable(report.mismatch));
    if (!report.recordProblem.isEmpty()) std::printf("not in the audit trail: %s\n", qPrintable(report.recordProblem));
    std::printf("chain head: %s\n", qPrintable(report.head.Text()));
    return report.problem.isEmpty() && report.mismatch.isEmpty() ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) {
    // Under a file-size limit a write then fails as on a full disk, instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const bool import = arguments.size() >= 4 && arguments[1] == u"import";
    const bool verify = arguments.size() == 3 && arguments[1] == u"verify";
    const auto location = arguments.size() >= 3 ? ParseArchiveLocation(arguments[2]) : std::nullopt;
    if (!(import || verify) || !location) {
        std::fputs("usage: archive_client import LOCATION FILE.dat... | verify LOCATION\n", stderr);
        return 2;
    }
    const OpenedArchive opened = OpenArchive(*location);
    if (!opened.archive) {
        std::printf("not opened: %s\n", qPrintable(opened.problem));
        return 1;
    }
    return import ? Import(*opened.archive, arguments.mid(3)) : Verify(*opened.archive);
}
