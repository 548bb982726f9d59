// SPDX-License-Identifier: MIT
// A main window over a scripted logger, with its files in a temporary folder.
#pragma once

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/LiveReadings.h"
#include "app/MainWindowTemplate.h"
#include "app/QM471Dlg.h"
#include "logger/ReadingFormat.h"
#include "platform/ExeFolder.h"
#include "platform/Language.h"
#include "platform/ProfileFile.h"
#include "platform/StringTable.h"
#include "support/FakeDevice.h"
#include "ui/Shell.h"

using namespace main_ids;

inline const QString kSection = QStringLiteral("LanguageType");

class MainWindowTest : public testing::Test {
protected:
    // Some tests call this again inside a loop, so state is reset by plain assignment. The device
    // is overwritten in place because the session was built over that same object. The recorded
    // shell requests and the files in the folder carry over from one call to the next.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        SetExeFolderForTesting(folder.path() + QLatin1Char('/'));
        SetShellHandlerForTesting([this](const ShellRequest &request) { shell.push_back(request); });
        session.LoggerConfig = {};
        session.loggerConnected = 0;
        session.deviceState = 0;
        languageIndex = 0;
        SetInterfaceLanguage(kLanguageEnglishUK);
        device = FakeDevice();
        device.config = FakeDevice::QM471Config();
    }
    void TearDown() override {
        // The handler set in SetUp captures this fixture, so it has to go before the fixture is
        // destroyed.
        SetShellHandlerForTesting({});
        SetExeFolderForTesting({});
    }

    QString SettingsFile() const { return folder.filePath(QStringLiteral("Setup.ini")); }
    // The fallback of 99 lets a check tell a missing key from a stored 0, 1 or -1.
    int Setting(const char *key) const { return GetPrivateProfileInt(kSection, key, 99, SettingsFile()); }
    void WriteSetting(const char *key, const char *value) {
        WritePrivateProfileString(kSection, key, QString::fromLatin1(value), SettingsFile());
    }
    // One tick, and its answer from the session's thread.
    void Tick() {
        window->OnTimer(1);
        // The timer call only asks for a reading. Without this wait a check would see the state
        // from before the answer.
        session.FinishCalls();
    }
    // Kept apart from SetUp so that a test can script the device or write Setup.ini first. A
    // second call builds the new window before the old one is destroyed.
    void Start() {
        window = std::make_unique<CQM471Dlg>(session);
        window->OnInitDialog();
    }
    // Compares English status texts, so it fits only tests that keep the English interface.
    void ExpectConnectedView(bool connected) {
        EXPECT_EQ(window->ItemText(kStatus), connected ? QStringLiteral("Connected") : QStringLiteral("Not Connected"));
        for (int id : {kSetup, kSetupPicture, kDownload, kDownloadPicture})
            EXPECT_EQ(window->IsItemEnabled(id), connected) << id;
        for (int id : {kChart, kChartPicture, kHelp, kLanguage}) EXPECT_TRUE(window->IsItemEnabled(id)) << id;
        for (int id : {kTemperature, kHumidity, kBatteryGauge, kBatteryPercent})
            EXPECT_EQ(window->IsItemShown(id), connected) << id;
        for (int id : {kTemperatureLabel, kHumidityLabel, kBatteryLabel, kHumidityUnit, kLanguage, kHelp})
            EXPECT_TRUE(window->IsItemShown(id)) << id;
    }

    QTemporaryDir folder;
    FakeDevice device;
    // Built from device, so it must stay declared after it.
    LoggerSession session{device};
    std::vector<ShellRequest> shell;
    // Declared last so that it is destroyed first, while the session it was given still exists.
    std::unique_ptr<CQM471Dlg> window;
};
