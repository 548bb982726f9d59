// SPDX-License-Identifier: MIT
// An excursion's limit and extreme as the report's table and the web pages name them.
#pragma once

#include <QString>

#include "datafile/Excursions.h"
#include "report/ValueText.h"

// "High temperature", "Low humidity", ...
QString ExcursionLimit(ExcursionKind kind);
// The value furthest past the limit, in its quantity's unit.
QString ExtremeText(const Excursion &excursion, const DisplayUnits &units);
