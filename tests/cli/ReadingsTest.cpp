// SPDX-License-Identifier: MIT
// The current readings as the command line writes them: texts with their units, JSON numbers, and
// null with the reason wherever the main window shows "Er1".
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <cmath>
#include <limits>

#include "cli/Readings.h"

namespace {

// Compares current readings, written as JSON and as display texts, with exact strings. Compact()
// puts the object on one line, and since QJsonObject keeps its keys sorted, the expected text
// lists them alphabetically. A value that cannot be shown becomes null, with an error key beside
// it giving the reason.
std::string Compact(const QJsonObject &object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

TEST(Readings, JsonNumbersAndWhyAValueIsMissing) {
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    const struct {
        Reading reading;
        const char *json;
    } cases[] = {
        {{21.3f, 45.67f, 52}, R"j({"battery":52,"humidity-rh":45.67,"temperature-c":21.3})j"},
        {{-4.05f, 100.5f, 0}, R"j({"battery":0,"humidity-rh":100.5,"temperature-c":-4.05})j"},
        {{92.0f, 0.0f, 100}, R"j({"battery":100,"humidity-rh":0,"temperature-c":92})j"},
        {{92.01f, 50.0f, 100},
         R"j({"battery":100,"humidity-rh":50,"temperature-c":null,)j"
         R"j("temperature-error":"92.01 °C, above the highest temperature the logger shows, 92.0 °C (Er1)"})j"},
        {{-300.0f, 50.0f, 100},
         R"j({"battery":100,"humidity-rh":50,"temperature-c":null,)j"
         R"j("temperature-error":"-300 °C, below absolute zero: a fault of the logger (Er1)"})j"},
        {{kNan, kNan, 100},
         R"j({"battery":100,"humidity-error":"the logger gave no humidity (Er1)","humidity-rh":null,)j"
         R"j("temperature-c":null,"temperature-error":"the logger gave no temperature (Er1)"})j"},
        {{20.0f, kInfinity, 100},
         R"j({"battery":100,"humidity-error":"the logger gave an infinite humidity","humidity-rh":null,)j"
         R"j("temperature-c":20})j"},
    };
    // 21.3f must come out as 21.3: widened to double as it stands, it would print as 21.299999 and
    // more digits. 92.0 is still shown while 92.01 is not, and a humidity of 100.5 passes
    // unchanged.
    for (const auto &c : cases) EXPECT_EQ(Compact(ReadingJson(c.reading)), c.json);
}

TEST(Readings, TextsAsTheMainWindowShowsThemWithTheirUnits) {
    // 36.6 °C is 97.88 °F. Below zero the cut goes towards zero too, so -4.05 gives -4.0 and not
    // -4.1.
    EXPECT_EQ(TemperatureText(36.6f, 0), QStringLiteral("97.8 \u00B0F"));  // truncated, never rounded
    EXPECT_EQ(TemperatureText(-4.05f, 1), QStringLiteral("-4.0 \u00B0C"));
    EXPECT_EQ(TemperatureText(95.0f, 1), QStringLiteral("Er1"));
    EXPECT_EQ(HumidityText(45.67f), QStringLiteral("45.6 %RH"));
    EXPECT_EQ(HumidityText(std::numeric_limits<float>::quiet_NaN()), QStringLiteral("Er1"));
}

}  // namespace
