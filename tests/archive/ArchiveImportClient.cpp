// SPDX-License-Identifier: MIT
// archive_import_client LOCATION FILE.dat...: archives data files from a process of its own, as a
// second program sharing the archive does. Says what it did, one line per file; exit status 1 at the
// first file not archived.
#include <QCoreApplication>
#include <QFile>
#include <csignal>
#include <cstdio>

#include "archive/Archive.h"
#include "archive/ArchiveDownload.h"

int main(int argc, char **argv) {
    // Under a file-size limit a write then fails as on a full disk, instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 3) {
        std::fputs("usage: archive_import_client LOCATION FILE.dat...\n", stderr);
        return 2;
    }
    const auto location = ParseArchiveLocation(arguments[1]);
    if (!location) {
        std::fputs("not an archive location\n", stderr);
        return 2;
    }
    const OpenedArchive opened = OpenArchive(*location);
    if (!opened.archive) {
        std::printf("not archived: %s\n", qPrintable(opened.problem));
        return 1;
    }
    for (const QString &path : arguments.mid(2)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return 2;
        const QByteArray bytes = file.readAll();
        DownloadToArchive download;
        download.kind = DownloadKind::kImport;
        download.fileBytes = {reinterpret_cast<const uint8_t *>(bytes.constData()),
                              static_cast<std::size_t>(bytes.size())};
        download.fileName = path;
        download.provenance = CurrentProvenance();
        const ArchivedDownload archived = ArchiveDownload(*opened.archive, download);
        if (!archived.problem.isEmpty()) {
            std::printf("not archived: %s\n", qPrintable(archived.problem));
            return 1;
        }
        std::printf("archived as download %lld: %zu added, %zu differing\n",
                    static_cast<long long>(archived.downloadId), archived.added, archived.differing);
    }
    return 0;
}
