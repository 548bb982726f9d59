// SPDX-License-Identifier: MIT
#include "report/TraceComparison.h"

#include <gtest/gtest.h>

#include <QChart>
#include <QChartView>
#include <QValueAxis>
#include <bit>
#include <cstdint>

#include "report/ChartDrawing.h"

namespace {

// Compares representations, not values: equal NaNs match, while 0.0 and -0.0 do not. No rounding
// difference is let through.
bool SameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

}  // namespace

void ExpectSamePoints(const std::vector<ChartPoint> &summarized, const std::vector<ChartPoint> &everySample) {
    // Sizes come first, as the loop indexes both lists by one counter. An ASSERT returns from this
    // function alone, so the first differing point is reported and the rest of that list is
    // skipped, while the caller goes on.
    ASSERT_EQ(summarized.size(), everySample.size());
    for (std::size_t i = 0; i < summarized.size(); ++i) {
        ASSERT_TRUE(SameBits(summarized[i].time, everySample[i].time) &&
                    SameBits(summarized[i].value, everySample[i].value))
            << "point " << i << ": " << summarized[i].time << " " << summarized[i].value << " against "
            << everySample[i].time << " " << everySample[i].value;
    }
}

void ExpectSameTrace(const QuantityTrace &summarized, const QuantityTrace &everySample) {
    ASSERT_EQ(summarized.runs.size(), everySample.runs.size());
    for (std::size_t r = 0; r < summarized.runs.size(); ++r) {
        // Lives for one turn of the loop, so a failure names its own run.
        SCOPED_TRACE(testing::Message() << "run " << r);
        ExpectSamePoints(summarized.runs[r], everySample.runs[r]);
    }
    // Stays in force to the end of the function, so a differing range is reported under this
    // heading too.
    SCOPED_TRACE("marks");
    ExpectSamePoints(summarized.marks, everySample.marks);
    EXPECT_TRUE(SameBits(summarized.range.low, everySample.range.low));
    EXPECT_TRUE(SameBits(summarized.range.high, everySample.range.high));
}

void ExpectSameTraces(const ChartTraces &summarized, const ChartTraces &everySample) {
    // Asked only of the summarized traces; the other side's flag is not looked at.
    EXPECT_TRUE(summarized.complete);
    {
        // The block ends this trace before humidity is compared, so that humidity's failures are
        // not labelled temperature as well.
        SCOPED_TRACE("temperature");
        ExpectSameTrace(summarized.temperature, everySample.temperature);
    }
    SCOPED_TRACE("humidity");
    ExpectSameTrace(summarized.humidity, everySample.humidity);
}

QImage Drawn(const ChartTraces &traces, const TimeWindow &window) {
    // The view takes ownership of the chart, and the chart of the axes added to it, so none is
    // deleted here. The drawings are declared after the view and are therefore destroyed before
    // it.
    auto *chart = new QChart;
    QChartView view(chart);
    view.setRenderHint(QPainter::Antialiasing);
    // Two pixels for each column of the window, plus 120 for what surrounds the plot: 600 columns
    // give a width of 1320.
    view.resize(2 * window.columns + 120, 420);
    chart->legend()->hide();
    auto *time = new QValueAxis;
    auto *temperature = new QValueAxis;
    auto *humidity = new QValueAxis;
    chart->addAxis(time, Qt::AlignBottom);
    chart->addAxis(temperature, Qt::AlignLeft);
    chart->addAxis(humidity, Qt::AlignRight);
    time->setRange(window.first * 1000, window.last * 1000);
    // Ranges are fixed and not taken from the traces, so two sets of traces drawn for one window
    // share a scale and their images can be compared pixel by pixel.
    temperature->setRange(-6, 42);
    humidity->setRange(0, 100);
    QPen temperaturePen(Qt::red, 1);
    // A cosmetic pen keeps its width of one pixel under any transform.
    temperaturePen.setCosmetic(true);
    QPen humidityPen(Qt::blue, 1);
    humidityPen.setCosmetic(true);
    ChartDrawing temperatureRuns(chart, time, temperature, temperaturePen);
    ChartDrawing humidityRuns(chart, time, humidity, humidityPen);
    ChartDrawing temperatureMarks(chart, time, temperature, temperaturePen);
    ChartDrawing humidityMarks(chart, time, humidity, humidityPen);
    temperatureMarks.SetMarkStyle(MarkShape::kCircle, Qt::yellow, 6);
    humidityMarks.SetMarkStyle(MarkShape::kDiamond, Qt::magenta, 6);
    temperatureRuns.SetRuns(traces.temperature.runs);
    humidityRuns.SetRuns(traces.humidity.runs);
    temperatureMarks.SetMarks(traces.temperature.marks);
    humidityMarks.SetMarks(traces.humidity.marks);
    // Grabbed while the drawings still exist; the image returned holds its own pixels and outlives
    // the view.
    return view.grab().toImage();
}
