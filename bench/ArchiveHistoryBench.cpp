// SPDX-License-Identifier: MIT
// A year of one-minute samples (525,600) from an SQLite archive that holds them from eight
// downloads, beside the same samples in one data file: read back alone (the archive's share), and
// opened in the chart program's window up to its first painted chart. Also the history of an
// archive bench/run.sh filled (BENCH_HISTORY_MONTH, BENCH_HISTORY_DECADE: a month and ten years of
// one logger on one engine) opened in the window up to its first painted chart.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <vector>

#include "MinuteSamples.h"
#include "archive/Archive.h"
#include "archive/ArchiveHistory.h"
#include "datafile/DataFileReader.h"
#include "report/ArchiveSource.h"
#include "report/ReportChart.h"
#include "report/ReportWindow.h"
#include "report/ValueText.h"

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

// As File > Open from archive does once the logger is chosen for its whole history: open the
// archive, list its loggers, read the history's overview, show it (its samples then read in the
// background); false when that history is not one of `samples`.
bool OpenFromArchive(ChartWindow &chart, const ArchiveLocation &location, int samples) {
    OpenedArchive opened = OpenArchive(location);
    if (!opened.archive) return false;
    const LoggerList list = ArchivedLoggers(*opened.archive);
    return list.loggers.size() == 1 &&
           chart.window.OpenHistory(ReadOverviewFromArchive(std::move(opened.archive), list.loggers.front())) &&
           chart.window.SummaryText().contains(SampleCountText(static_cast<std::size_t>(samples)));
}

// Until the history's samples, read in the background, are shown.
bool WaitForSamples(ChartWindow &chart, int samples) {
    while (chart.window.Reading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    return chart.window.SampleView()->model()->rowCount() == samples;
}

void BM_ChartOpensYearFromArchive(benchmark::State &state) {
    ChartWindow chart;
    for (auto _ : state) {
        if (!OpenFromArchive(chart, TheYear().archive, static_cast<int>(kYear))) state.SkipWithError("not one year");
        chart.Paint();
    }
}
BENCHMARK(BM_ChartOpensYearFromArchive)->Unit(benchmark::kMillisecond)->UseRealTime();

// history:0 a month (43,200 samples), history:1 ten years (5,256,000), as bench_archive_fill made them.
void BM_ChartOpensHistory(benchmark::State &state) {
    const bool decade = state.range(0) == 1;
    const std::optional<ArchiveLocation> location =
        ParseArchiveLocation(qEnvironmentVariable(decade ? "BENCH_HISTORY_DECADE" : "BENCH_HISTORY_MONTH"));
    if (!location) return state.SkipWithError("BENCH_HISTORY_MONTH and BENCH_HISTORY_DECADE name no archives");
    const int samples = decade ? 10 * static_cast<int>(kYearOfMinutes) : 43200;
    ChartWindow chart;
    for (auto _ : state) {
        if (!OpenFromArchive(chart, *location, samples)) state.SkipWithError("not the history filled");
        chart.Paint();
    }
}
BENCHMARK(BM_ChartOpensHistory)->ArgName("history")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One step of zooming that history, once shown: a tenth off each end of the whole, or back, drawn
// and painted.
void BM_ChartZoomsHistory(benchmark::State &state) {
    const bool decade = state.range(0) == 1;
    const std::optional<ArchiveLocation> location =
        ParseArchiveLocation(qEnvironmentVariable(decade ? "BENCH_HISTORY_DECADE" : "BENCH_HISTORY_MONTH"));
    if (!location) return state.SkipWithError("BENCH_HISTORY_MONTH and BENCH_HISTORY_DECADE name no archives");
    ChartWindow chart;
    const int samples = decade ? 10 * static_cast<int>(kYearOfMinutes) : 43200;
    if (!OpenFromArchive(chart, *location, samples) || !WaitForSamples(chart, samples))
        return state.SkipWithError("not the history filled");
    chart.Paint();
    ReportChart *shown = chart.window.Chart();
    const double first = shown->TimeAxis()->min() / 1000, last = shown->TimeAxis()->max() / 1000;
    const double tenth = (last - first) / 10;
    bool in = true;
    for (auto _ : state) {
        if (in)
            shown->ShowTimes(first + tenth, last - tenth);
        else
            shown->ShowTimes(first, last);
        in = !in;
        chart.Paint();
    }
}
BENCHMARK(BM_ChartZoomsHistory)->ArgName("history")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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
