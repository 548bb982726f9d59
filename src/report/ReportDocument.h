// SPDX-License-Identifier: MIT
// The one-page report a quality manager files: description, period, limits, the chart and the
// statistics. Painted the same onto a PDF page and onto a printer's page.
#pragma once

#include <QPagedPaintDevice>
#include <QString>
#include <memory>

#include "datafile/DataFileReader.h"
#include "report/ValueText.h"

// `fileName` is the data file's name as the report cites it.
void PaintReport(QPagedPaintDevice &device, const std::shared_ptr<const DataFileContent> &file, const QString &fileName,
                 const DisplayUnits &units);
