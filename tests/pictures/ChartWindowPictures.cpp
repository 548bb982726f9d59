// SPDX-License-Identifier: MIT
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "datafile/DataFileFixture.h"
#include "report/ReportTexts.h"
#include "report/ReportWindow.h"
#include "pictures/Picture.h"

namespace {

// Two days of a cold room's readings, ten minutes apart, swinging past both pairs of limits.
std::vector<FixtureSegment> TwoDays() {
    std::vector<FixtureSegment> segments(2);
    for (int s = 0; s < 2; ++s) {
        segments[s].startTime = 1797235200 + s * (86400 + 3600);
        segments[s].interval = 600;
        for (int k = 0; k < 144; ++k) {
            const double phase = (s * 150 + k) * 2 * M_PI / 144;
            const float t = static_cast<float>(23 + 2.6 * std::sin(phase));
            const float h = static_cast<float>(50 + 7 * std::cos(phase));
            const uint32_t flags =
                (t > 25 || t < 21 ? kTemperatureAlarmFlag : 0) | (h > 55 || h < 45 ? kHumidityAlarmFlag : 0);
            segments[s].samples.push_back({t, h, flags});
        }
    }
    return segments;
}

TEST(ChartWindowPictures, ATwoDayFileInBothLanguages) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("cold-room.dat"));
    const std::vector<uint8_t> bytes = FixtureFile(TwoDays());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<qint64>(bytes.size())),
              static_cast<qint64>(bytes.size()));
    file.close();
    for (const int language : {0, 1}) {
        SetReportLanguage(language);
        ReportWindow window;
        ASSERT_TRUE(window.OpenFile(path));
        window.resize(1280, 860);
        window.show();
        SavePicture(window, language == 0 ? QStringLiteral("report-window-en") : QStringLiteral("report-window-fr"));
    }
    SetReportLanguage(0);
}

}  // namespace
