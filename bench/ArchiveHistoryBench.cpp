// SPDX-License-Identifier: MIT
// A year of one-minute samples (525,600) from an SQLite archive that holds them from eight
// downloads, beside the same samples in one data file: read back alone (the archive's share), and
// opened in the chart program's window up to its first painted chart.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <vector>

#include "MinuteSamples.h"
#include "archive/Archive.h"
#include "archive/ArchiveHistory.h"
#include "datafile/DataFileReader.h"
#include "report/ArchiveSource.h"
#include "report/ReportChart.h"
#include "report/ReportWindow.h"

namespace {

constexpr uint32_t kYear = kYearOfMinutes;
constexpr uint32_t kDownloads = 8;

struct Year {
    QTemporaryDir folder;
    QString file;
    ArchiveLocation archive;

    Year() {
        file = folder.filePath("year.dat");
        QFile out(file);
        const std::vector<uint8_t> bytes = MinuteSamplesFile(0, kYear);
        out.open(QIODevice::WriteOnly);
        out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<qint64>(bytes.size()));
        archive.path = folder.filePath("archive.sqlite");
        const OpenedArchive opened = OpenArchive(archive);
        ArchiveMinuteSamples(*opened.archive, kYear, kYear / kDownloads);
    }
};

const Year &TheYear() {
    static const Year year;
    return year;
}

void BM_OpenYearFromFile(benchmark::State &state) {
    const std::string path = TheYear().file.toStdString();
    for (auto _ : state) {
        const DataFileContent content = ReadDataFileAt(path);
        if (content.samples.size() != kYear) state.SkipWithError("not a year");
    }
}
BENCHMARK(BM_OpenYearFromFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenYearFromArchive(benchmark::State &state) {
    const ArchiveLocation &location = TheYear().archive;
    for (auto _ : state) {
        const OpenedArchive opened = OpenArchive(location);
        const LoggerHistory history = ReadHistory(*opened.archive, 1, {});
        if (history.content.samples.size() != kYear || history.content.segments.size() != 1)
            state.SkipWithError("not one year");
    }
}
BENCHMARK(BM_OpenYearFromArchive)->Unit(benchmark::kMillisecond)->UseRealTime();

// The window at a fixed chart size, its chart painted once the year is shown.
struct ChartWindow {
    ReportWindow window;
    QImage image{QSize(1200, 600), QImage::Format_RGB32};

    ChartWindow() { window.Chart()->setFixedSize(image.size()); }
    void Paint() {
        QPainter painter(&image);
        window.Chart()->QWidget::render(&painter);
    }
};

void BM_ChartOpensYearFromFile(benchmark::State &state) {
    ChartWindow chart;
    for (auto _ : state) {
        if (!chart.window.OpenFile(TheYear().file)) state.SkipWithError("not opened");
        chart.Paint();
    }
}
BENCHMARK(BM_ChartOpensYearFromFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// As File > Open from archive does once the logger is chosen: open the archive, list its loggers,
// read the history, show it; and paint the chart.
void OpenFromArchive(benchmark::State &state, ChartWindow &chart, const ArchiveLocation &location, uint32_t samples) {
    const OpenedArchive opened = OpenArchive(location);
    const LoggerList list = ArchivedLoggers(*opened.archive);
    if (list.loggers.size() != 1 ||
        !chart.window.OpenHistory(ReadFromArchive(*opened.archive, list.loggers.front(), {})) ||
        chart.window.SampleView()->model()->rowCount() != static_cast<int>(samples))
        state.SkipWithError("not the history archived");
    chart.Paint();
}

void BM_ChartOpensYearFromArchive(benchmark::State &state) {
    ChartWindow chart;
    for (auto _ : state) OpenFromArchive(state, chart, TheYear().archive, kYear);
}
BENCHMARK(BM_ChartOpensYearFromArchive)->Unit(benchmark::kMillisecond)->UseRealTime();

// One logger's history of a month and of ten years, each archived in downloads of 65,520 samples:
// what a history's length costs the chart program.
struct History {
    QTemporaryDir folder;
    ArchiveLocation archive;

    explicit History(uint32_t minutes) {
        archive.path = folder.filePath("archive.sqlite");
        ArchiveMinuteSamples(*OpenArchive(archive).archive, minutes, 65520);
    }
};

// Archived once for every repetition.
const History &HistoryOf(uint32_t minutes) {
    static std::map<uint32_t, std::unique_ptr<History>> made;
    std::unique_ptr<History> &history = made[minutes];
    if (!history) history = std::make_unique<History>(minutes);
    return *history;
}

void BM_ChartOpensHistoryFromArchive(benchmark::State &state) {
    const auto minutes = static_cast<uint32_t>(state.range(0));
    const History &history = HistoryOf(minutes);
    ChartWindow chart;
    for (auto _ : state) OpenFromArchive(state, chart, history.archive, minutes);
}
BENCHMARK(BM_ChartOpensHistoryFromArchive)
    ->ArgName("minutes")
    ->Arg(43200)
    ->Arg(10 * kYear)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Opening files adds them to the recent list: keep that out of the user's settings.
    qputenv("XDG_CONFIG_HOME", QDir::tempPath().toUtf8() + "/qm471-bench-config");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
