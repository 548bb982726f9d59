// SPDX-License-Identifier: MIT
// A chart drawn as SVG read back as a user reads it: the ticks by their labels and places, the
// marks by their places.
#pragma once

#include <QPointF>
#include <QString>
#include <QStringList>
#include <vector>

struct SvgTick {
    double at;          // x of a time tick, y of a value tick
    QStringList label;  // its label's lines
};

struct SvgChartRead {
    QString error;  // not well-formed XML: why
    std::vector<SvgTick> timeTicks;
    std::vector<SvgTick> temperatureTicks;
    std::vector<SvgTick> humidityTicks;
    std::vector<QPointF> temperatureMarks;
    std::vector<QPointF> humidityMarks;
};

// The first <svg>...</svg> of `page`.
SvgChartRead ReadSvgChart(const QString &page);
