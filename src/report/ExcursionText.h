// SPDX-License-Identifier: MIT
// An excursion's extreme as the report's table and the web pages show it.
#pragma once

#include <QString>

#include "datafile/Excursions.h"
#include "report/ValueText.h"

// The value furthest past the limit, in its quantity's unit.
QString ExtremeText(const Excursion &excursion, const DisplayUnits &units);
