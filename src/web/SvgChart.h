// SPDX-License-Identifier: MIT
// A history's chart as SVG text, for a web page: the chart program's traces (the same runs, at most
// two points a column, and the same marks of samples outside their limits), its round time ticks,
// the limits as the logger held them and value axes fitted as its window fits them, drawn as
// elements a browser shows and a script can measure. Labels in the chart program's language.
#pragma once

#include <QString>

#include "datafile/DataFileReader.h"
#include "report/ValueText.h"

// The drawing's size in its own units; the page scales it.
constexpr int kSvgChartWidth = 960;
constexpr int kSvgChartHeight = 440;

// `content` must be usable. Class names a script can find: "time-ticks", "temperature-ticks" and
// "humidity-ticks" (a <g class="tick"> each: a line and its label), "temperature-trace" and
// "humidity-trace" (one polyline per run), "temperature-limit", "humidity-limit", and the marks in
// "temperature-marks" (circles) and "humidity-marks" (diamonds, each a path translated to its place).
QString ChartSvg(const DataFileContent &content, const DisplayUnits &units);
