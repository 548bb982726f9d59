// SPDX-License-Identifier: MIT
// A file or a history shown on the chart. The window shows a list of them on one time axis: the
// first is what it was opened on, the others were added beside it.
#pragma once

#include <QString>
#include <memory>

#include "datafile/DataFileReader.h"

struct ChartSource {
    std::shared_ptr<const DataFileContent> content;  // usable
    QString name;  // in its legend entries, its statistics column, its CSV rows and the picture's title
};
