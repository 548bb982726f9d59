// SPDX-License-Identifier: MIT
// The chart program's costs that must not grow much with the file: opening a file to its first
// painted chart, one repaint of the chart, and the PDF report made without a window. Each is
// measured for a full logger memory (65,536 samples) and a small file; bench/run.sh prints them as
// ratios.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <vector>

#include "datafile/DataFile.h"
#include "datafile/LoggerSample.h"
#include "datafile/SegmentHeader.h"
#include "report/FileIdentity.h"
#include "report/ReportChart.h"
#include "report/ReportExports.h"
#include "report/ReportWindow.h"

namespace {

constexpr int kFullMemory = 65536;
const QSize kChartSize(1200, 600);

// One segment of `count` samples 5 minutes apart, with a daily swing and some noise; with
// `excursions`, a steady room instead, left that many times for three samples, by turns too warm
// and too damp.
QString WriteBenchFile(int count, int excursions = 0) {
    std::vector<uint8_t> converted(kSegmentHeaderSize + static_cast<std::size_t>(count) * kSampleSize);
    SegmentHeader header;
    header.startTime = 1797235200;
    header.interval = 300;
    header.sampleCount = static_cast<uint32_t>(count);
    header.highTemperatureLimitC = 25;
    header.lowTemperatureLimitC = 18;
    header.highHumidityLimit = 60;
    header.lowHumidityLimit = 40;
    header.temperatureUnit = 1;
    WriteSegmentHeader(std::span(converted).first<kSegmentHeaderSize>(), header);
    for (int k = 0; k < count; ++k) {
        const double day = k * 2 * M_PI / 288;
        LoggerSample sample{static_cast<float>(21 + 4 * std::sin(day) + 0.3 * std::sin(k * 7.1)),
                            static_cast<float>(50 + 12 * std::cos(day) + std::sin(k * 3.3)), 0};
        if (excursions > 0) {
            const int every = count / excursions;
            const bool out = k % every < 3 && k / every < excursions;
            const bool warm = (k / every) % 2 == 0;
            sample = {static_cast<float>(out && warm ? 27 : 21 + 0.3 * std::sin(k * 7.1)),
                      static_cast<float>(out && !warm ? 65 : 50 + std::sin(k * 3.3)), 0};
        }
        EncodeLoggerSample(std::span(converted).subspan(kSegmentHeaderSize + k * kSampleSize).first<kSampleSize>(),
                           sample);
    }
    const QString path = QDir::tempPath() + QStringLiteral("/qm471-bench-%1-%2.dat").arg(count).arg(excursions);
    WriteDataFile(path.toStdString(), converted);
    return path;
}

void BM_OpenToFirstPaintedChart(benchmark::State &state) {
    const QString path = WriteBenchFile(static_cast<int>(state.range(0)));
    ReportWindow window;
    window.Chart()->setFixedSize(kChartSize);
    QImage image(kChartSize, QImage::Format_RGB32);
    for (auto _ : state) {
        window.OpenFile(path);
        QPainter painter(&image);
        window.Chart()->QWidget::render(&painter);
    }
    QFile::remove(path);
}

void BM_ChartRepaint(benchmark::State &state) {
    const QString path = WriteBenchFile(static_cast<int>(state.range(0)));
    ReportWindow window;
    window.Chart()->setFixedSize(kChartSize);
    window.OpenFile(path);
    QImage image(kChartSize, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        window.Chart()->QWidget::render(&painter);
    }
    QFile::remove(path);
}

// The report of a full memory with 200 excursions (pages of them) against that of a short file.
void BM_ReportPdf(benchmark::State &state) {
    const int count = static_cast<int>(state.range(0));
    const QString path = WriteBenchFile(count, count == kFullMemory ? 200 : 0);
    const auto content = std::make_shared<const DataFileContent>(ReadDataFileAt(path.toStdString()));
    const ReportSource source{content, IdentifyFile(path, *content)};
    for (auto _ : state) benchmark::DoNotOptimize(ReportPdf(source, DisplayUnits{}));
    QFile::remove(path);
}

BENCHMARK(BM_OpenToFirstPaintedChart)->Arg(100)->Arg(kFullMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartRepaint)->Arg(1000)->Arg(kFullMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportPdf)->Arg(100)->Arg(kFullMemory)->Unit(benchmark::kMillisecond);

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
