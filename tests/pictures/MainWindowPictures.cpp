// SPDX-License-Identifier: MIT
#include "app/MainWindowFixture.h"
#include "pictures/Picture.h"

namespace {

using MainWindowPictures = MainWindowTest;

// Draws the main window twice per language, first with no logger attached and then with one,
// driving the change through the simulated device and Tick.
TEST_F(MainWindowPictures, ConnectedAndNotInBothLanguages) {
    device.current[0] = 36.6f;
    device.current[1] = 45.67f;
    device.current[3] = 0.5f;
    for (const int language : {0, 1}) {
        const QString name = language == 0 ? QStringLiteral("english") : QStringLiteral("french");
        WriteSetting("LoggerLanguage", language == 0 ? "0" : "1");
        loggerConnected = 0;  // each picture from a fresh start, as the program draws it
        deviceState = 0;
        batteryReference = kBatteryFullReference;
        device.attached = 0;
        Start();
        // Tick runs with the device detached first; the assertions confirm the state before each
        // picture is taken.
        Tick();
        ASSERT_EQ(loggerConnected, 0);
        SavePicture(*window, QStringLiteral("main-%1-not-connected").arg(name));
        device.attached = 1;
        Tick();
        ASSERT_EQ(loggerConnected, 1);
        SavePicture(*window, QStringLiteral("main-%1-connected").arg(name));
    }
}

}  // namespace
