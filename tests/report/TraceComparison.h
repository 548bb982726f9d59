// SPDX-License-Identifier: MIT
// Two traces of one window compared as the chart would show them: point for point, bit for bit, and
// drawn on a plot of the window, pixel for pixel.
#pragma once

#include <QImage>
#include <vector>

#include "report/ChartRuns.h"

// A window of a history to compare its traces in, named for failures.
struct View {
    const char *name;
    TimeWindow window;
    int markColumns;
};

void ExpectSamePoints(const std::vector<ChartPoint> &summarized, const std::vector<ChartPoint> &everySample);
void ExpectSameTrace(const QuantityTrace &summarized, const QuantityTrace &everySample);
// Both quantities, each under its own name.
void ExpectSameTraces(const ChartTraces &summarized, const ChartTraces &everySample);
// Both quantities' traces and marks on a plot of the window, as the chart draws them.
QImage Drawn(const ChartTraces &traces, const TimeWindow &window);
