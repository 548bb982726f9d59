// SPDX-License-Identifier: MIT
#include "report/ExcursionText.h"

#include "report/ReportTexts.h"

QString ExcursionLimit(ExcursionKind kind) {
    switch (kind) {
        case ExcursionKind::kAboveHighTemperature:
            return Text(ReportText::kHighTemperature);
        case ExcursionKind::kBelowLowTemperature:
            return Text(ReportText::kLowTemperature);
        case ExcursionKind::kAboveHighHumidity:
            return Text(ReportText::kHighHumidity);
        case ExcursionKind::kBelowLowHumidity:
            return Text(ReportText::kLowHumidity);
    }
    return {};
}

QString ExtremeText(const Excursion &excursion, const DisplayUnits &units) {
    const bool temperature =
        excursion.kind == ExcursionKind::kAboveHighTemperature || excursion.kind == ExcursionKind::kBelowLowTemperature;
    return temperature ? TemperatureText(excursion.extreme, units) : HumidityText(excursion.extreme);
}
