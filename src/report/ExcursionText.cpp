// SPDX-License-Identifier: MIT
#include "report/ExcursionText.h"

// Temperature kinds are worded in the unit chosen in `units`; every other kind is worded as
// humidity, which takes no unit choice.
QString ExtremeText(const Excursion &excursion, const DisplayUnits &units) {
    const bool temperature =
        excursion.kind == ExcursionKind::kAboveHighTemperature || excursion.kind == ExcursionKind::kBelowLowTemperature;
    return temperature ? TemperatureText(excursion.extreme, units) : HumidityText(excursion.extreme);
}
