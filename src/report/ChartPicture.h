// SPDX-License-Identifier: MIT
// The PNG export's picture: a title line (description, period, file name) above the chart, so a
// picture passed on still says what it shows.
#pragma once

#include <QImage>
#include <QString>
#include <memory>

#include "datafile/DataFileReader.h"
#include "report/ValueText.h"

// `fileName` is the data file's name as the title cites it.
QImage ChartPicture(const std::shared_ptr<const DataFileContent> &content, const QString &fileName,
                    const DisplayUnits &units);
