// SPDX-License-Identifier: MIT
// Every sample drawn at its time and value, checked as a user would check a picture: the marks of
// samples outside their limits are found in the pixels and measured against the axes' ticks.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <ctime>
#include <memory>

#include "ChartPixels.h"
#include "datafile/DataFileFixture.h"
#include "report/PrintedChart.h"
#include "report/ReportChart.h"
#include "report/ReportExports.h"
#include "report/ReportTexts.h"
#include "report/ReportWindow.h"
#include "support/ScopedVariable.h"

namespace {

constexpr uint32_t k1000 = 1780308000;                // 2026-06-01 10:00:00 UTC
constexpr uint32_t kChangeToSummerTime = 1774746000;  // 2026-03-29 01:00 UTC, 02:00 becomes 03:00 in Paris
const QColor kTemperatureAxis(0xC0, 0x39, 0x2B);
const QColor kHumidityAxis(0x21, 0x61, 0x9C);
const QColor kTemperatureMark(0xE6, 0x7E, 0x22);
const QColor kHumidityMark(0x8E, 0x44, 0xAD);
// The first added source's marks.
const QColor kOverlayTemperatureMark(0xF1, 0xC4, 0x0F);
const QColor kOverlayHumidityMark(0x48, 0xC9, 0xB0);

// A sample inside the limits of FixtureHeader (21-25 °C, 45-55 %RH), and ones outside them, at
// values between the axes' ticks: a mark on a tick would hide the tick from the search.
constexpr LoggerSample kInside{23, 50, 0};
constexpr LoggerSample kHot{29.3f, 50, kTemperatureAlarmFlag};
constexpr LoggerSample kCold{17.7f, 50, kTemperatureAlarmFlag};
constexpr LoggerSample kDamp{23, 67.3f, kHumidityAlarmFlag};

struct TimeZone {
    explicit TimeZone(const char *zone) : variable("TZ", zone) { tzset(); }
    ~TimeZone() { tzset(); }
    ScopedVariable variable;
};

struct ExpectedMark {
    double time;
    double value;
};

struct Expected {
    std::vector<ExpectedMark> temperature;
    std::vector<ExpectedMark> humidity;
};

Expected MarksOf(const std::vector<FixtureSegment> &segments) {
    Expected expected;
    for (const FixtureSegment &segment : segments) {
        for (std::size_t k = 0; k < segment.samples.size(); ++k) {
            const double time = segment.startTime + static_cast<double>(k) * segment.interval;
            const LoggerSample &s = segment.samples[k];
            if (s.temperatureC > 25 || s.temperatureC < 21) expected.temperature.push_back({time, s.temperatureC});
            if (s.humidity > 55 || s.humidity < 45) expected.humidity.push_back({time, s.humidity});
        }
    }
    return expected;
}

struct Ticks {
    double first;  // seconds since 1970 UTC
    double step;
    int count;
};

// The value ticks are those of the chart's axis, which labels them min, ..., max.
void ExpectMarksInPlace(const QImage &image, const ReportChart &chart, const Expected &expected, const Ticks &time,
                        const QColor &temperatureFill = kTemperatureMark, const QColor &humidityFill = kHumidityMark) {
    const ChartPixels axes = FindChartAxes(image, kTemperatureAxis, kHumidityAxis);
    ASSERT_EQ(axes.timeTicks.size(), static_cast<std::size_t>(time.count));
    const QValueAxis *t = chart.TemperatureAxis();
    const QValueAxis *h = chart.HumidityAxis();
    ASSERT_EQ(axes.temperatureTicks.size(), static_cast<std::size_t>(t->tickCount()));
    ASSERT_EQ(axes.humidityTicks.size(), static_cast<std::size_t>(h->tickCount()));
    const double tStep = (t->max() - t->min()) / (t->tickCount() - 1);
    const double hStep = (h->max() - h->min()) / (h->tickCount() - 1);
    const struct {
        const char *what;
        const std::vector<ExpectedMark> &marks;
        QColor fill;
        const std::vector<double> &ticks;
        double top;
        double step;
    } quantities[] = {
        {"temperature", expected.temperature, temperatureFill, axes.temperatureTicks, t->max(), tStep},
        {"humidity", expected.humidity, humidityFill, axes.humidityTicks, h->max(), hStep},
    };
    for (const auto &q : quantities) {
        SCOPED_TRACE(q.what);
        const std::vector<PixelPoint> found = FindMarks(image, axes, q.fill);
        ASSERT_EQ(found.size(), q.marks.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "mark at " << q.marks[i].time);
            EXPECT_NEAR(found[i].x, PixelOf(q.marks[i].time, axes.timeTicks, time.first, time.step), 1.0);
            EXPECT_NEAR(found[i].y, PixelOf(q.marks[i].value, q.ticks, q.top, -q.step), 1.0);
        }
    }
}

struct PlacementCase {
    const char *what;
    const char *timeZone;
    std::vector<FixtureSegment> segments;
    Ticks ticks;
    Ticks printedTicks;  // on the report's narrower chart
};

std::vector<PlacementCase> Cases() {
    return {
        {"six samples 5 min apart on round times",
         "UTC",
         {{k1000, 300, {kHot, kInside, kCold, kInside, kInside, kDamp}}},
         {k1000, 300, 6},
         {k1000, 300, 6}},
        {"two segments of 10-min samples with a gap",
         "UTC",
         {{k1000, 600, {kHot, kInside, kInside}}, {k1000 + 3600, 600, {kDamp, kInside, kCold}}},
         {k1000, 600, 9},
         {k1000, 900, 7}},
        {"across the change to summer time, labelled in local time",
         "Europe/Paris",
         {{kChangeToSummerTime - 1800, 600, {kInside, kInside, kHot, kInside, kDamp, kInside, kCold}}},
         {kChangeToSummerTime - 1800, 600, 7},
         {kChangeToSummerTime - 1800, 600, 7}},
        {"a single sample", "UTC", {{k1000, 60, {kHot}}}, {k1000 - 30, 10, 7}, {k1000 - 30, 10, 7}},
    };
}

std::shared_ptr<const DataFileContent> Content(const std::vector<FixtureSegment> &segments) {
    return std::make_shared<const DataFileContent>(ReadDataFile(FixtureFile(segments)));
}

TEST(ChartPlacement, MarksOfAnExportedPngSitAtTheirTimesAndValues) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const PlacementCase &c : Cases()) {
        SCOPED_TRACE(c.what);
        const TimeZone zone(c.timeZone);
        const auto content = Content(c.segments);
        const QString png = folder.filePath(QStringLiteral("chart.png"));
        std::error_code error;
        ASSERT_TRUE(ExportPng(png, {{content, QStringLiteral("room.dat")}}, {}, DisplayUnits{}, error)) << error.message();
        ReportChart chart;  // the same file's value axes, which the picture labels
        chart.Show(content, DisplayUnits{});
        ExpectMarksInPlace(QImage(png), chart, MarksOf(c.segments), c.ticks);
    }
}

// The report's chart is drawn as vector graphics onto paper: here onto an image at twice its size,
// as a printer draws it at its own resolution.
TEST(ChartPlacement, MarksOfThePrintedChartSitAtTheirTimesAndValues) {
    for (const PlacementCase &c : Cases()) {
        SCOPED_TRACE(c.what);
        const TimeZone zone(c.timeZone);
        const auto content = Content(c.segments);
        QImage paper(2 * kPrintedChartWidth, 2 * kPrintedChartHeight, QImage::Format_RGB32);
        paper.fill(Qt::white);
        QPainter painter(&paper);
        painter.setRenderHint(QPainter::Antialiasing);
        PaintPrintedChart(painter, QRectF(QPointF(0, 0), paper.size()), content, DisplayUnits{});
        painter.end();
        ReportChart chart;
        chart.Show(content, DisplayUnits{});
        ExpectMarksInPlace(paper, chart, MarksOf(c.segments), c.printedTicks);
    }
}

// The chart as the window shows it once laid out at its default size.
QImage ShownChart(ReportWindow &window) {
    window.show();
    QCoreApplication::processEvents();
    return window.Chart()->grab().toImage();
}

TEST(ChartPlacement, MarksInTheWindowSitAtTheirTimesAndValuesAtItsSizeAndZoomedIn) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("room.dat"));
    const auto write = [&path](const std::vector<FixtureSegment> &segments) {
        const std::vector<uint8_t> bytes = FixtureFile(segments);
        QFile file(path);
        return file.open(QIODevice::WriteOnly) &&
               file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size())) ==
                   static_cast<qsizetype>(bytes.size());
    };
    for (const PlacementCase &c : Cases()) {
        SCOPED_TRACE(c.what);
        const TimeZone zone(c.timeZone);
        ASSERT_TRUE(write(c.segments));
        ReportWindow window;
        ASSERT_TRUE(window.OpenFile(path));
        const QImage shown = ShownChart(window);
        ExpectMarksInPlace(shown, *window.Chart(), MarksOf(c.segments), c.ticks);
    }
    {
        // Across the change the labels say which offset each time is in.
        const TimeZone zone("Europe/Paris");
        ASSERT_TRUE(write(Cases()[2].segments));
        ReportWindow window;
        ASSERT_TRUE(window.OpenFile(path));
        ShownChart(window);
        const QStringList labels = window.Chart()->TimeAxis()->categoriesLabels();
        EXPECT_EQ(labels.front(), QStringLiteral("2026-03-29<br>01:30 +01:00"));
        EXPECT_EQ(labels.back(), QStringLiteral("2026-03-29<br>03:30 +02:00"));
    }
    // Zoomed to a window with no round ends, the ticks still fall on round times and the marks on
    // them.
    const TimeZone zone("UTC");
    std::vector<FixtureSegment> segments = {{k1000, 60, std::vector<LoggerSample>(30, kInside)}};
    segments[0].samples[10] = kHot;  // 10:10
    segments[0].samples[13] = kDamp;
    ASSERT_TRUE(write(segments));
    ReportWindow window;
    ASSERT_TRUE(window.OpenFile(path));
    ShownChart(window);
    window.Chart()->ShowTimes(k1000 + 7.3 * 60, k1000 + 15.6 * 60);
    const QImage zoomed = ShownChart(window);
    EXPECT_EQ(window.Chart()->TimeAxis()->categoriesLabels().front(), QStringLiteral("2026-06-01<br>10:08"));
    ExpectMarksInPlace(zoomed, *window.Chart(), MarksOf(segments), {k1000 + 8 * 60.0, 60, 8});
}

// A second file added to the chart: its marks, in colours of their own, sit at their own times and
// values on the same axes, and the first file's stay where they were.
TEST(ChartPlacement, MarksOfAnAddedFileSitAtTheirTimesAndValuesBesideTheFirstFiles) {
    const TimeZone zone("UTC");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto write = [&folder](const QString &name, const std::vector<FixtureSegment> &segments) {
        const std::vector<uint8_t> bytes = FixtureFile(segments);
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) &&
                    file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size())) ==
                        static_cast<qsizetype>(bytes.size()));
        return file.fileName();
    };
    const PlacementCase first = Cases()[0];
    // Between the first file's samples and within its values, so the axes stay as they were.
    const std::vector<FixtureSegment> second = {
        {k1000 + 150, 300, {{28.4f, 50, 0}, kInside, {18.6f, 61.2f, 0}, kInside, {23, 46, 0}}}};
    ReportWindow window;
    ASSERT_TRUE(window.OpenFile(write(QStringLiteral("fridge-1.dat"), first.segments)));
    ASSERT_TRUE(window.AddFile(write(QStringLiteral("fridge-2.dat"), second)));
    const QImage shown = ShownChart(window);
    {
        SCOPED_TRACE("the first file");
        ExpectMarksInPlace(shown, *window.Chart(), MarksOf(first.segments), first.ticks);
    }
    {
        SCOPED_TRACE("the added file");
        ExpectMarksInPlace(shown, *window.Chart(), MarksOf(second), first.ticks, kOverlayTemperatureMark,
                           kOverlayHumidityMark);
    }
}

}  // namespace
