// SPDX-License-Identifier: MIT
// The chart on paper: drawn as vector graphics into a part of a page, so its lines, marks and text
// stay sharp at any zoom and on any printer.
#pragma once

#include <QPainter>
#include <memory>

#include "datafile/DataFileReader.h"
#include "report/ValueText.h"

// Laid out as the window and the PNG export lay it out, at this many pixels, then scaled to `target`.
constexpr int kPrintedChartWidth = 900;
constexpr int kPrintedChartHeight = 470;

void PaintPrintedChart(QPainter &painter, const QRectF &target, const std::shared_ptr<const DataFileContent> &content,
                       const DisplayUnits &units);
