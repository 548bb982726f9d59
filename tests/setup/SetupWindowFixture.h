// SPDX-License-Identifier: MIT
// The setup window against the scripted logger, with message boxes and the shell answered here,
// the program's folder in a temporary place and archiving off unless a test chooses an archive.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTemporaryDir>
#include <cstring>
#include <string>
#include <vector>

#include "archive/ArchiveChoice.h"
#include "platform/Clock.h"
#include "platform/ExeFolder.h"
#include "platform/Language.h"
#include "platform/PathBytes.h"
#include "platform/StringTable.h"
#include "setup/SetupDlg.h"
#include "setup/SetupTemplate.h"
#include "support/FakeDevice.h"
#include "ui/MessageBox.h"
#include "ui/Shell.h"

// 2024-03-05 14:07:09 UTC: the PC's time in every test.
constexpr int64_t kPcTime = 1709647629;
// 2023-01-02 03:04:05 UTC: the logger's clock as read.
constexpr uint32_t kLoggerClock = 1672628645;

// A logger whose every field, reserved bytes included, is recognisable.
inline LoggerConfigRecord LoggerWith(int32_t unit) {
    LoggerConfigRecord config;
    std::memset(&config, 0xC3, sizeof config);
    config.descriptionMarker[0] = u'Y';
    config.descriptionMarker[1] = u'T';
    std::memset(config.description, 0, sizeof config.description);
    std::copy_n(u"Cellar", 6, config.description);
    config.clock = kLoggerClock;
    config.clearedValue = 12.5f;
    std::memcpy(config.modelCode, "QM471", 5);
    config.intervalSeconds = 600;
    config.temperatureUnit = unit;
    config.passThrough1 = 0x11223344;
    config.passThrough2 = 0xA5B6C7D8;
    config.highHumidityLimit = 80;
    config.lowHumidityLimit = 20;
    config.highTemperatureLimit = unit == 1 ? 30 : 86;
    config.lowTemperatureLimit = unit == 1 ? -10 : 14;
    config.alarmState = 1;
    return config;
}

struct ShownMessage {
    MessageBoxRequest request;
    std::vector<std::string> callsBefore;  // device calls made before the box appeared
    bool saveEnabled;
    bool closeEnabled;
};

class SetupWindowTest : public testing::Test {
public:  // for the tables of cases that drive it
    SetupWindowTest() {
        session.LoggerConfig = {};
        session.loggerConnected = 1;
        session.fahrenheitActive = 0;
        session.celsiusActive = 0;
        languageIndex = 0;
        SetInterfaceLanguage(kLanguageEnglishUK);
        SetCurrentTimeForTesting(kPcTime);
        SetMessageBoxHandlerForTesting([this](const MessageBoxRequest &request) {
            messages.push_back({request, device.calls, window.IsItemEnabled(setup_ids::kSave),
                                window.IsItemEnabled(setup_ids::kClose)});
        });
        SetShellHandlerForTesting([this](const ShellRequest &request) { shellRequests.push_back(request); });
        device.config = LoggerWith(1);
        SetExeFolderForTesting(exeFolder.path() + QLatin1Char('/'));
        ChooseArchive(false);
    }
    ~SetupWindowTest() override {
        SetExeFolderForTesting({});
        SetMessageBoxHandlerForTesting({});
        SetShellHandlerForTesting({});
        SetCurrentTimeForTesting(std::nullopt);
        SetInterfaceLanguage(kLanguageEnglishUK);
    }

    // A handler, then the answers of the calls it asked of the session's thread.
    void Open() {
        window.OnInitDialog();
        session.FinishCalls();
    }
    void Click(int id) {
        qobject_cast<QAbstractButton *>(window.Item(id))->click();
        session.FinishCalls();
    }
    void Timer(int id) {
        window.OnTimer(id);
        session.FinishCalls();
    }
    std::string Text(int id) const { return window.ItemText(id).toStdString(); }
    void ClearCalls() { device.calls.clear(); }

    QString ArchivePath() const { return exeFolder.path() + QStringLiteral("/archive.sqlite"); }

    // Stores the user's choice for the program's folder: archiving on or off, into `path`.
    void ChooseArchive(bool archiving, const QString &path = {}) {
        ArchiveLocation location;
        location.path = path.isEmpty() ? ArchivePath() : path;
        std::error_code error;
        EXPECT_TRUE(WriteArchiveChoice({location, archiving}, PathToBytes(exeFolder.path() + QLatin1Char('/')), error))
            << error.message();
    }

    QTemporaryDir exeFolder;  // made before the window, removed after it
    FakeDevice device;
    LoggerSession session{device};
    CSetupDlg window{session};
    std::vector<ShownMessage> messages;
    std::vector<ShellRequest> shellRequests;
};
