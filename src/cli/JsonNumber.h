// SPDX-License-Identifier: MIT
// A measured value in JSON: the shortest decimal that reads back as the same 32-bit float ("36.6",
// not "36.599998474121094"), null when it is not finite.
#pragma once

#include <QJsonValue>
#include <charconv>
#include <cmath>

inline QJsonValue JsonNumber(float value) {
    if (!std::isfinite(value)) return QJsonValue::Null;
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    double shortest = 0;
    std::from_chars(text, written.ptr, shortest);
    return shortest;
}
