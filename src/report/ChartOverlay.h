// SPDX-License-Identifier: MIT
// Another file or history shown beside the one the window is about, on the same time axis.
#pragma once

#include <QString>
#include <memory>

#include "datafile/DataFileReader.h"

struct ChartOverlay {
    std::shared_ptr<const DataFileContent> content;  // usable
    QString name;                                    // in its legend entries and statistics column
};
