// SPDX-License-Identifier: MIT
// Where a picture of the chart puts its axes' ticks and its marks, found from the pixels alone, as
// a person reading the picture finds them: the time ticks hang below the long grey time axis, the
// temperature ticks stick out left of its axis line and the humidity ticks right of its own, each
// in its axis' colour; marks are blobs of their fill colour between the axes.
#pragma once

#include <QColor>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

struct ChartPixels {
    std::vector<double> timeTicks;         // x of each tick's centre, left to right
    std::vector<double> temperatureTicks;  // y, top to bottom
    std::vector<double> humidityTicks;     // y, top to bottom
    int left = 0;                          // the temperature axis line's column
    int right = 0;                         // the humidity axis line's column
    int bottom = 0;                        // the time axis line's row
};

struct PixelPoint {
    double x;
    double y;
};

namespace chart_pixels {

inline bool Grey(QRgb pixel, int below) {
    return qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel) && qRed(pixel) < below;
}
// At least a third `colour` over a grey ground (white, or a grid line), as the smoothed edges of a
// thin line are: the differences between its channels are the same share of the colour's.
inline bool BlendOf(QRgb pixel, const QColor &colour) {
    const double redGreen = double(qRed(pixel) - qGreen(pixel)) / (colour.red() - colour.green());
    const double redBlue = double(qRed(pixel) - qBlue(pixel)) / (colour.red() - colour.blue());
    return redGreen > 0.33 && std::abs(redGreen - redBlue) < 0.15;
}
inline double Darkness(QRgb pixel) { return 255.0 - qGray(pixel); }

// The centres of the runs of pixels at(0) ... at(count - 1) that `match`, each pixel weighted by
// its darkness, in pixel coordinates (pixel k spans k to k + 1).
inline std::vector<double> RunCentres(int count, const std::function<QRgb(int)> &at,
                                      const std::function<bool(QRgb)> &match) {
    std::vector<double> centres;
    double weight = 0, moment = 0;
    for (int i = 0; i <= count; ++i) {
        const QRgb pixel = i < count ? at(i) : qRgb(255, 255, 255);
        const double dark = match(pixel) ? Darkness(pixel) : 0;
        if (dark > 0) {
            weight += dark;
            moment += (i + 0.5) * dark;
        } else if (weight > 0) {
            centres.push_back(moment / weight);
            weight = moment = 0;
        }
    }
    return centres;
}

// The column in [from, to) with the most pixels above `bottom` that `match`.
inline int LongestColumn(const QImage &image, int from, int to, int bottom, const std::function<bool(QRgb)> &match) {
    int best = from, bestCount = -1;
    for (int x = from; x < to; ++x) {
        int count = 0;
        for (int y = 0; y < bottom; ++y) count += match(image.pixel(x, y));
        if (count > bestCount) best = x, bestCount = count;
    }
    return best;
}

}  // namespace chart_pixels

inline ChartPixels FindChartAxes(const QImage &image, const QColor &temperatureAxis, const QColor &humidityAxis) {
    using namespace chart_pixels;
    ChartPixels found;
    const int width = image.width(), height = image.height();
    // The time axis line is the lowest long grey line: the labels and legend below it are short.
    // With sources added, the legend stands beside the plot, which then takes half the width.
    for (int y = height - 1; y >= 0 && found.bottom == 0; --y) {
        int grey = 0;
        for (int x = 0; x < width; ++x) grey += Grey(image.pixel(x, y), 0xF0);
        if (grey > width * 2 / 5) found.bottom = y;
    }
    const auto temperature = [&](QRgb p) { return BlendOf(p, temperatureAxis); };
    const auto humidity = [&](QRgb p) { return BlendOf(p, humidityAxis); };
    found.left = LongestColumn(image, 0, width / 4, found.bottom, temperature);
    found.right = LongestColumn(image, width / 2, width, found.bottom, humidity);
    // The grey ticks only, between the value axes: their lowest labels reach down beside them, and a
    // legend beside the plot may reach down to the time axis.
    const int from = std::max(found.left - 3, 0), to = std::min(found.right + 4, width);
    found.timeTicks = RunCentres(
        to - from, [&](int x) { return image.pixel(from + x, found.bottom + 2); },
        [](QRgb p) { return Grey(p, 0xFF); });
    for (double &tick : found.timeTicks) tick += from;
    // Ticks are about five pixels long; their middle is clear of the axis line and of its labels.
    found.temperatureTicks = RunCentres(
        found.bottom, [&](int y) { return image.pixel(found.left - 2, y); }, temperature);
    found.humidityTicks = RunCentres(
        found.bottom, [&](int y) { return image.pixel(found.right + 3, y); }, humidity);
    return found;
}

// The centres of the blobs of exactly `fill` between the axes found, left to right.
inline std::vector<PixelPoint> FindMarks(const QImage &image, const ChartPixels &axes, const QColor &fill) {
    const QRgb colour = fill.rgb();
    std::vector<bool> seen(static_cast<std::size_t>(image.width() * image.height()));
    std::vector<PixelPoint> marks;
    for (int x = axes.left - 10; x <= axes.right + 10; ++x) {
        for (int y = 0; y < axes.bottom; ++y) {
            if (image.pixel(x, y) != colour || seen[y * image.width() + x]) continue;
            double sumX = 0, sumY = 0;
            int count = 0;
            std::vector<QPoint> stack{{x, y}};
            seen[y * image.width() + x] = true;
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                sumX += p.x() + 0.5, sumY += p.y() + 0.5, ++count;
                for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint q = p + step;
                    if (!image.valid(q) || image.pixel(q) != colour || seen[q.y() * image.width() + q.x()]) continue;
                    seen[q.y() * image.width() + q.x()] = true;
                    stack.push_back(q);
                }
            }
            marks.push_back({sumX / count, sumY / count});
        }
    }
    return marks;
}

// Where `value` lies between evenly spaced ticks found at `ticks`, which stand for `first`,
// `first + step`, ...: linear between the two ticks around it.
inline double PixelOf(double value, const std::vector<double> &ticks, double first, double step) {
    const double k = (value - first) / step;
    const std::size_t below = std::min(ticks.size() - 2, static_cast<std::size_t>(std::max(0.0, std::floor(k))));
    return ticks[below] + (k - below) * (ticks[below + 1] - ticks[below]);
}
