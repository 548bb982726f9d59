// SPDX-License-Identifier: MIT
// The PNG export's picture: a title line for each source shown (description, period, name) above
// the chart, so a picture passed on still says what it shows.
#pragma once

#include <QImage>
#include <QStringList>
#include <vector>

#include "report/ChartSource.h"
#include "report/ValueText.h"

constexpr int kChartPictureWidth = 1600;
constexpr int kChartPictureHeight = 900;

// The title's lines, one for each source in order, and the height of the band above the chart
// that holds them.
QStringList ChartPictureTitle(const std::vector<ChartSource> &sources, const DisplayUnits &units);
int ChartPictureTitleHeight(qsizetype lines);

QImage ChartPicture(const std::vector<ChartSource> &sources, const DisplayUnits &units);
