// SPDX-License-Identifier: MIT
#include "cli/ProgressLine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "device/RecordTransfer.h"

namespace {

// Builds the figures first and gives the bar the columns they leave, so on a narrow terminal the
// bar shrinks and then disappears while the figures stay.
std::string Format(const char *format, double a, double b = 0) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

std::string Duration(double seconds) {
    // Rounded before it is split, so 119.6 seconds becomes 120 and shows as 2:00, not 1:60.
    const long whole = std::lround(seconds);
    return Format("%.0f:%02.0f", static_cast<double>(whole / 60), static_cast<double>(whole % 60));
}

}  // namespace

std::string ProgressLine(uint32_t done, uint32_t total, double seconds, int width) {
    const int percent = TransferPercent(done, total);
    std::string figures = Format("%3.0f%%", percent) + Format("  %.1f/%.1f KiB", done / 1024.0, total / 1024.0);
    // Both tests also guard the divisions below, by the seconds and by the rate.
    if (seconds >= 0.2 && done > 0) {
        const double rate = done / seconds;
        figures += Format("  %.1f KiB/s", rate / 1024.0);
        if (done < total) figures += "  " + Duration((total - done) / rate) + " left";
    }
    // The 4 covers the brackets and two spaces: 80 columns with 42 of figures leave 34 cells, of
    // which 45 percent fills 15.
    const int barWidth = std::clamp(width - static_cast<int>(figures.size()) - 4, 0, 50);
    if (barWidth < 10) return figures;
    const int filled = barWidth * percent / 100;
    // Appended piece by piece: GCC 12 at -O3 takes `"[" + std::string(...)` for an overlapping copy.
    std::string line = "[";
    line.append(filled, '#').append(barWidth - filled, '.').append("]  ").append(figures);
    return line;
}
