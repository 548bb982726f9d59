// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <limits>

#include "logger/ReadingFormat.h"

namespace {

TEST(FormatTemperature, TruncatesToOneDecimalInEitherUnit) {
    struct Case {
        // Always Celsius, whatever the unit asked for: 36.6 becomes 36.6 * 1.8 + 32 = 97.88 and is
        // cut to 97.8. The upper limit applies to this value too, so 92.01 is Er1 in both units.
        float celsius;
        int32_t unit;
        // Cutting goes toward zero but keeps the sign, so -5.07 reads -5.0 and -0.05 reads -0.0.
        const char16_t *text;
    };
    const Case cases[] = {
        {36.6f, 1, u"36.5\u00B0C"},   // 3659.9998 hundredths: truncated, never rounded up
        {36.6f, 0, u"97.8\u00B0F"},
        {-5.07f, 1, u"-5.0\u00B0C"},
        {-0.05f, 1, u"-0.0\u00B0C"},
        {92.0f, 1, u"92.0\u00B0C"},
        {92.01f, 1, u"Er1"},
        {92.01f, 0, u"Er1"},
        {20.0f, 0, u"68.0\u00B0F"},
        {-10.0f, 0, u"14.0\u00B0F"},
        {-20.0f, 0, u"-4.0\u00B0F"},
        {21.0f, 7, u"69.8\u00B0F"},   // any unit but 1 is Fahrenheit
        {0.0f, 1, u"0.0\u00B0C"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatTemperature(c.celsius, c.unit), QString::fromUtf16(c.text)) << c.celsius << " unit " << c.unit;
}

// Values no logger can measure must still give a text, computed without an overflowing conversion
// (the sanitizer build checks the second part).
TEST(FormatReading, AbsurdValuesGiveDefinedTexts) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kLargest = std::numeric_limits<float>::max();
    struct Case {
        float value;
        // Temperatures outside -273.15 to 92 become Er1, while humidity is clamped to 0 or 100 and
        // gives Er1 only for NaN. The smallest positive float is above the lower clamp and so
        // reads 0.0, not 0.
        const char16_t *celsius, *fahrenheit, *humidity;
    };
    const Case cases[] = {
        {-1e30f, u"Er1", u"Er1", u"0"},
        {-3e7f, u"Er1", u"Er1", u"0"},
        {3e7f, u"Er1", u"Er1", u"100"},
        {kNaN, u"Er1", u"Er1", u"Er1"},
        {kInfinity, u"Er1", u"Er1", u"100"},
        {-kInfinity, u"Er1", u"Er1", u"0"},
        {kLargest, u"Er1", u"Er1", u"100"},
        {-kLargest, u"Er1", u"Er1", u"0"},
        {-273.16f, u"Er1", u"Er1", u"0"},
        {-273.15f, u"-273.1\u00B0C", u"-459.6\u00B0F", u"0"},  // absolute zero still reads
        {std::numeric_limits<float>::denorm_min(), u"0.0\u00B0C", u"32.0\u00B0F", u"0.0"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FormatTemperature(c.value, 1), QString::fromUtf16(c.celsius)) << c.value;
        EXPECT_EQ(FormatTemperature(c.value, 0), QString::fromUtf16(c.fahrenheit)) << c.value;
        EXPECT_EQ(FormatHumidity(c.value), QString::fromUtf16(c.humidity)) << c.value;
    }
}

// The clamped ends have no decimal: 100.5 and 100 both read 100, and 0 reads 0. Values in between
// keep one, so 99.99 gives 99.9 and 0.05 gives 0.0.
TEST(FormatHumidity, TruncatesAndClamps) {
    const std::pair<float, const char *> cases[] = {
        {45.67f, "45.6"}, {0.05f, "0.0"}, {100.0f, "100"}, {100.5f, "100"}, {-1.0f, "0"}, {0.0f, "0"}, {99.99f, "99.9"},
    };
    for (const auto &[humidity, text] : cases) EXPECT_EQ(FormatHumidity(humidity), QString::fromLatin1(text)) << humidity;
}

TEST(BatteryGauge, OnlyMovesDownExceptBackToFull) {
    // Passed to each call and updated by it, so the result depends on the readings before it and
    // the order of the steps matters.
    float reference = kBatteryFullReference;
    struct Step {
        float battery;
        std::optional<int> gauge;
    };
    // After 0.6 sets the gauge to 70, the slightly higher 0.65 gives no new value, and neither
    // does 0.5 after 0.1. Only 0.8, a full battery, brings the gauge back up to 100.
    const Step steps[] = {
        {0.8f, 100}, {0.6f, 70}, {0.65f, std::nullopt}, {0.1f, 0}, {0.5f, std::nullopt}, {0.8f, 100},
    };
    for (const Step &step : steps) EXPECT_EQ(BatteryGaugeFor(step.battery, reference), step.gauge) << step.battery;

    // Starts afresh, so the steps above have no influence on the next reading.
    reference = kBatteryFullReference;
    EXPECT_EQ(BatteryGaugeFor(0.5f, reference), 52) << "the first reading sets the gauge";
    EXPECT_FLOAT_EQ(reference, 0.5f);

    // 0.77 in single precision is just below the double threshold.
    reference = kBatteryFullReference;
    EXPECT_EQ(BatteryGaugeFor(0.77f, reference), 99);
}

TEST(BatteryGauge, AbsurdValuesMoveItOnlyWithinItsRange) {
    float reference = 0.5f;
    // Any comparison with NaN is false, so a NaN kept as the reference would spoil the comparisons
    // of later readings.
    EXPECT_EQ(BatteryGaugeFor(std::numeric_limits<float>::quiet_NaN(), reference), std::nullopt);
    EXPECT_FLOAT_EQ(reference, 0.5f) << "NaN must not become the reference";
    EXPECT_EQ(BatteryGaugeFor(0.4f, reference), 35) << "later readings still move the gauge";
    EXPECT_EQ(BatteryGaugeFor(-std::numeric_limits<float>::infinity(), reference), 0);
    // Going back to full here also lets the next reading show a fall from 100 to 0 again.
    EXPECT_EQ(BatteryGaugeFor(std::numeric_limits<float>::infinity(), reference), 100);
    EXPECT_EQ(BatteryGaugeFor(-1e30f, reference), 0);
}

}  // namespace
