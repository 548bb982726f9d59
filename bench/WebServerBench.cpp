// SPDX-License-Identifier: MIT
// The archive's site against the chart program, both on the same archive:
//   bench_web_server serve ARCHIVE   serves the SQLite archive on a free port of 127.0.0.1 and
//                                    prints "port N", "list BYTES" and "cold-list-ms MS" (the list
//                                    drawn the first time); beside the pages it serves
//                                    /static-list, a file as large as the list page, as it is
//   bench_web_server [GBENCH FLAGS]  with BENCH_WEB_ARCHIVE (the archive) and BENCH_WEB_PORT (the
//                                    server's port): logger 1's page of its whole history served,
//                                    beside the chart program opening the same history
// bench/run.sh runs the load on the list and the static file with wrk.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTcpSocket>
#include <cstdio>

#include "archive/Archive.h"
#include "archive/ArchiveLoggers.h"
#include "report/ArchiveSource.h"
#include "report/ReportChart.h"
#include "report/ReportWindow.h"
#include "web/ArchiveSite.h"
#include "web/WebServer.h"

namespace {

ArchiveLocation BenchArchive() {
    ArchiveLocation location;
    location.path = qEnvironmentVariable("BENCH_WEB_ARCHIVE");
    return location;
}

// One whole answer over a new connection, as a browser fetches a page.
QByteArray Fetch(quint16 port, const QByteArray &path) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000)) return {};
    socket.write("GET " + path + " HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n");
    QByteArray reply;
    while (socket.waitForReadyRead(60000)) reply += socket.readAll();
    return reply + socket.readAll();
}

void BM_LoggerPageServed(benchmark::State &state) {
    const quint16 port = qEnvironmentVariable("BENCH_WEB_PORT").toUShort();
    for (auto _ : state) {
        const QByteArray page = Fetch(port, "/logger/1");
        if (!page.startsWith("HTTP/1.1 200 ") || !page.contains("</svg>")) state.SkipWithError("no chart served");
    }
}
BENCHMARK(BM_LoggerPageServed)->Unit(benchmark::kMillisecond)->UseRealTime();

// As File > Open from archive does once the logger is chosen, up to the first painted chart (the
// chart program's own figure, bench/ArchiveHistoryBench.cpp).
void BM_ChartOpensHistory(benchmark::State &state) {
    ReportWindow window;
    QImage image(QSize(1200, 600), QImage::Format_RGB32);
    window.Chart()->setFixedSize(image.size());
    for (auto _ : state) {
        const OpenedArchive opened = OpenArchive(BenchArchive());
        const LoggerList list = ArchivedLoggers(*opened.archive);
        if (list.loggers.empty() || !window.OpenHistory(ReadFromArchive(*opened.archive, list.loggers.front(), {})))
            state.SkipWithError("no history");
        QPainter painter(&image);
        window.Chart()->QWidget::render(&painter);
    }
}
BENCHMARK(BM_ChartOpensHistory)->Unit(benchmark::kMillisecond)->UseRealTime();

int Serve(const QString &archive) {
    ArchiveLocation location;
    location.path = archive;
    ArchiveSite site(location, QDir::tempPath().toStdString() + "/qm471-bench-no-queue/");
    const QString problem = site.Open();
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }
    QElapsedTimer cold;
    cold.start();
    const WebResponse list = site.Answer("GET", "/", {}, "en");
    const double coldMs = static_cast<double>(cold.nsecsElapsed()) / 1e6;
    site.AddStaticFile("/static-list", list.contentType, QByteArray(list.body.size(), 'x'));
    WebServer server(site, std::nullopt);
    const QString listening = server.Listen(QHostAddress::LocalHost, 0, std::nullopt);
    if (!listening.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(listening));
        return 1;
    }
    std::printf("port %u\nlist %lld\ncold-list-ms %.1f\n", server.Port(), static_cast<long long>(list.body.size()),
                coldMs);
    std::fflush(stdout);
    return QCoreApplication::exec();
}

}  // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Opening a history adds nothing to the recent files, but keep the user's settings out of it.
    qputenv("XDG_CONFIG_HOME", QDir::tempPath().toUtf8() + "/qm471-bench-config");
    QApplication application(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "serve") return Serve(QString::fromLocal8Bit(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
